"""The pop-up menu: its fourteen entries in order, each chosen by a click,
observed through the debug lines and the exit status; the first pop-up as
the X server shows it; Esc while the menu is up. What each menu value does
to the debug lines, tick by tick, from a race file.

An entry that prints nothing is checked against the next line that some
later input prints: the demo takes its inputs in order, so nothing may come
in between."""

import unittest

import dravelle_e2e as e2e
import race_files
import race_model

# Entry position -> the line it prints while debug mode is on (None: nothing).
TOGGLE_LINES = [
    (e2e.MENU_SURFACE, "SURFACE_CHOICE"),
    (e2e.MENU_TRACK, "TRACK_CHOICE"),
    (e2e.MENU_BUILDINGS, "BUILDING_CHOICE"),
    (e2e.MENU_SIGNS, "SIGN_CHOICE"),
    (e2e.MENU_FOG, "FOG_CHOICE"),
    (e2e.MENU_REFLECTIONS, "REFLECT_CHOICE"),
    (e2e.MENU_SHADOWS, "SHADOW_CHOICE"),
    (e2e.MENU_CARS, "CAR_CHOICE"),
    (e2e.MENU_SEPARATOR_1, None),
    (e2e.MENU_INFO, "PROGRAM_CHOICE"),
    (e2e.MENU_SEPARATOR_2, None),
]

# A pixel darker than this in every channel is a label's ink (the labels are
# black on light grey).
INK = 80
# The labels start two borders in from the left; the column between the
# border and them shows the menu's background from top to bottom.
LABEL_LEFT = 2 * e2e.MENU_BORDER
# Separator lines are a row of hyphens, a few pixels high; labels are taller.
SEPARATOR_MAX_HEIGHT = 4


def entry_band(entry):
    """Rows [top, bottom) of entry `entry` (1-based) in the menu window."""
    top = e2e.MENU_BORDER + (entry - 1) * e2e.MENU_ENTRY_HEIGHT
    return top, top + e2e.MENU_ENTRY_HEIGHT


def ink_runs(image):
    """(first, last) rows of each run of rows that hold ink between the
    borders, top to bottom."""
    width, height = image.size
    pixels = image.load()
    runs = []
    for y in range(e2e.MENU_BORDER, height - e2e.MENU_BORDER):
        if any(max(pixels[x, y]) < INK for x in range(LABEL_LEFT, width - LABEL_LEFT)):
            if runs and runs[-1][1] == y - 1:
                runs[-1][1] = y
            else:
                runs.append([y, y])
    return [tuple(run) for run in runs]


class MenuTest(unittest.TestCase):
    def setUp(self):
        self.program = e2e.start_program(self)

    def menu_lines(self, start):
        self.program.read()
        return [b.name for b in self.program.blocks_from(start) if b.kind == "menu"]

    def pos_y_after(self, start):
        """pos_y as the next complete placement of car1 prints it."""
        blocks = self.program.wait_blocks(lambda b: any(x.kind == "place" for x in b), start,
                                          what="a Position line")
        return [b for b in blocks if b.kind == "place"][0].y

    def test_menu_has_fourteen_entries_at_the_pointer(self):
        x, y, _, height = self.program.open_menu()
        self.assertEqual((x, y), e2e.MENU_OPEN_POINT)
        self.assertEqual(height, 2 * e2e.MENU_BORDER + e2e.MENU_ENTRY_COUNT * e2e.MENU_ENTRY_HEIGHT)

    def test_first_pop_up_shows_each_label_in_its_entry(self):
        program = self.program
        x, y, width, height = program.open_menu()
        menu = e2e.search_visible("^%s$" % e2e.MENU_NAME)[0]
        # The pop-up's first picture, once all of it has reached the screen.
        image = e2e.steady_capture(menu)
        self.assertEqual(image.size, (width, height))

        # The background reaches the bottom: no strip the picture left black.
        pixels = image.load()
        background = pixels[LABEL_LEFT - 1, e2e.MENU_BORDER]
        self.assertGreater(min(background), INK)
        column = [pixels[LABEL_LEFT - 1, row]
                  for row in range(e2e.MENU_BORDER, height - e2e.MENU_BORDER)]
        self.assertEqual(set(column), {background})

        # One line of ink per entry, inside that entry's 25 rows.
        runs = ink_runs(image)
        self.assertEqual(len(runs), e2e.MENU_ENTRY_COUNT, runs)
        for entry, (first, last) in enumerate(runs, start=1):
            with self.subTest(entry=entry):
                top, bottom = entry_band(entry)
                self.assertTrue(top <= first and last < bottom,
                                "label rows %d-%d outside entry rows %d-%d" %
                                (first, last, top, bottom - 1))

        # A click on the label seen after the first separator, Toggle Debug
        # Mode, chooses it: its line is printed whatever the mode.
        separator = next(i for i, (first, last) in enumerate(runs)
                         if last - first + 1 <= SEPARATOR_MAX_HEIGHT)
        first, last = runs[separator + 1]
        start = program.mark()
        e2e.xdotool("mousemove", x + LABEL_LEFT + 20, y + (first + last) // 2, "click", 1)
        program.wait_line(r"^DEBUG_CHOICE$", start)

    def test_escape_closes_the_menu_and_nothing_else(self):
        program = self.program
        program.enable_debug()
        cases = [
            # which window has the keyboard when Esc is pressed
            "main window",
            "menu",
        ]
        for focus in cases:
            with self.subTest(focus=focus):
                program.open_menu()
                menu = e2e.search_visible("^%s$" % e2e.MENU_NAME)[0]
                program.keys("Escape", window=menu if focus == "menu" else None)
                e2e.wait_until(lambda: not e2e.search_visible("^%s$" % e2e.MENU_NAME),
                               e2e.DEFAULT_TIMEOUT, "the menu to close")
                # The race goes on after the Esc (the wait fails if the demo ends).
                program.wait_ticks(2, program.mark())
        # With the menu closed, Esc quits as before.
        program.keys("Escape")
        self.assertEqual(program.wait_exit(), 0)

    def test_entries_in_order(self):
        program = self.program

        # Debug mode off: a toggle prints nothing at all, so the first line
        # is that of Toggle Debug Mode, which prints whatever the mode.
        program.choose(e2e.MENU_FOG)
        program.choose(e2e.MENU_FOG)
        debug_line = program.enable_debug()
        self.assertEqual(debug_line, 0, "printed while debug mode was off: %r" %
                         program.lines[:debug_line])

        # Debug mode on: its line, then the per-tick lines.
        self.assertEqual(program.lines[debug_line:debug_line + 2], ["DEBUG_CHOICE", ""])
        program.wait_ticks(2, debug_line)
        self.assertEqual(self.pos_y_after(debug_line), 0.10)

        # Each entry's line; an entry without one shows nothing before the
        # line of the next entry that has one.
        start = program.mark()
        for entry, line in TOGGLE_LINES:
            with self.subTest(entry=entry):
                program.choose(entry)
                if line is None:
                    continue
                program.wait_line("^%s$" % line, start)
                self.assertEqual(self.menu_lines(start), [line])
                start = program.mark()
                if entry == e2e.MENU_CARS:
                    # The alternate model rides lower.
                    self.assertEqual(self.pos_y_after(start), 0.05)
        program.wait_ticks(2, program.mark())
        self.assertTrue(program.running())

        # Turn off All Features! prints nothing and turns debug mode off with
        # the rest: Toggle Debug Mode then turns it on again (that the
        # per-tick lines stop at once is the race file's case below).
        program.choose(e2e.MENU_ALL_OFF)
        after_all_off = program.enable_debug()
        self.assertEqual(self.menu_lines(start), ["DEBUG_CHOICE"])
        program.wait_ticks(2, after_all_off)
        # The car model survived Turn off All Features!, and Toggle Cars
        # brings the primary model back with pos_y 0.1.
        self.assertEqual(self.pos_y_after(after_all_off), 0.05)
        start = program.mark()
        program.choose(e2e.MENU_CARS)
        program.wait_line("^CAR_CHOICE$", start)
        self.assertEqual(self.pos_y_after(program.mark()), 0.10)

        # Toggle Debug Mode again: its line is printed when it goes off too,
        # and nothing after it until it goes on once more.
        start = program.mark()
        program.choose(e2e.MENU_DEBUG)
        off = program.wait_line("^DEBUG_CHOICE$", start)
        program.choose(e2e.MENU_DEBUG)
        on = program.wait_line("^DEBUG_CHOICE$", off + 1)
        self.assertEqual(program.lines[off:on + 1], ["DEBUG_CHOICE", "", "DEBUG_CHOICE"])

        # Exit Program.
        program.choose(e2e.MENU_EXIT)
        self.assertEqual(program.wait_exit(), 0)


class MenuValuesInARaceTest(unittest.TestCase):
    """Each menu value at a known tick of a race file: the debug lines are
    the ones the race's rules give, tick for tick."""

    SEED = 13
    # tick, menu values
    CHOICES = [
        (0, [8, 8, 0, 3]),   # debug mode off: fog twice, a separator, a texture
        (3, [6]),            # debug mode on
        (6, [9, 10]),        # reflections and shadows: car1 placed in each pass
        (9, [9, 10, 0]),     # and off again; a separator prints nothing
        (11, [11]),          # the alternate model rides at 0.05
        (14, [12]),          # Turn off All Features!: no line, and no tick lines
        (20, [6]),           # debug mode on again, the model unchanged
        (23, [11]),          # the primary model, 0.1
        (26, [6]),           # debug mode off: its line, then nothing
    ]
    LAST_TICK = 30

    def test_menu_values_through_a_race(self):
        race = race_files.RaceFile(self.SEED, self.LAST_TICK)
        for tick, values in self.CHOICES:
            race.menu(tick, *values)
        want = race_model.RaceModel(self.SEED).run(race)
        lines = race_files.Replay(race, self.addCleanup).lines
        race_files.assert_same_lines(lines, want)

        # What the rules give, spelt out: the menu lines in order; the ticks
        # printed are those after debug mode went on and before Turn off All
        # Features!, and after it went on again before it went off.
        blocks, end = e2e.parse_blocks(lines)
        self.assertEqual(end, len(lines))
        self.assertEqual([b.name for b in blocks if b.kind == "menu"],
                         ["DEBUG_CHOICE", "REFLECT_CHOICE", "SHADOW_CHOICE", "REFLECT_CHOICE",
                          "SHADOW_CHOICE", "CAR_CHOICE", "DEBUG_CHOICE", "CAR_CHOICE",
                          "DEBUG_CHOICE"])
        self.assertEqual(sum(b.kind == "tick" for b in blocks), (14 - 3) + (26 - 20))
        self.assertEqual(lines[-2:], ["DEBUG_CHOICE", ""])
        heights = {b.y for b in blocks if b.kind == "place"}
        self.assertEqual(heights, {0.10, 0.05})


if __name__ == "__main__":
    e2e.run_tests()
