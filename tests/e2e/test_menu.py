"""The pop-up menu: its fourteen entries in order, each chosen by a click,
observed through the debug lines and the exit status; the first pop-up as
the X server shows it; Esc while the menu is up."""

import time
import unittest

import dravelle_e2e as e2e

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

# How long an entry that prints nothing is watched for a stray menu line.
SILENCE = 0.4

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
        # Let the pop-up's first frame reach the screen before capturing it.
        time.sleep(0.3)
        image = e2e.capture(menu)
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
                time.sleep(SILENCE)
                self.assertTrue(program.running(), "Esc in the menu ended the demo")
        # With the menu closed, Esc quits as before.
        program.keys("Escape")
        self.assertEqual(program.wait_exit(), 0)

    def test_entries_in_order(self):
        program = self.program

        # Debug mode off: a toggle prints nothing at all.
        program.choose(e2e.MENU_FOG)
        time.sleep(SILENCE)
        program.choose(e2e.MENU_FOG)
        time.sleep(SILENCE)
        self.assertEqual(program.mark(), 0, "nothing is printed while debug mode is off")

        # Debug mode on: its line, then the per-tick lines.
        debug_line = program.enable_debug()
        self.assertEqual(program.lines[debug_line:debug_line + 2], ["DEBUG_CHOICE", ""])
        program.wait_ticks(2, debug_line)
        self.assertEqual(self.pos_y_after(debug_line), 0.10)

        for entry, line in TOGGLE_LINES:
            with self.subTest(entry=entry):
                start = program.mark()
                program.choose(entry)
                if line is None:
                    time.sleep(SILENCE)
                    self.assertEqual(self.menu_lines(start), [])
                else:
                    program.wait_line("^%s$" % line, start)
                    self.assertEqual(self.menu_lines(start), [line])
                if entry == e2e.MENU_CARS:
                    # The alternate model rides lower.
                    self.assertEqual(self.pos_y_after(program.mark()), 0.05)
        program.wait_ticks(2, program.mark())
        self.assertTrue(program.running())

        # Turn off All Features!: no line, and the per-tick lines stop.
        start = program.mark()
        program.choose(e2e.MENU_ALL_OFF)
        stop = program.wait_quiet()
        self.assertEqual(self.menu_lines(start), [])
        time.sleep(SILENCE)
        self.assertEqual(program.mark(), stop, "debug lines go on after Turn off All Features!")

        # Debug mode once more: the car model survived Turn off All Features!,
        # and Toggle Cars brings the primary model back with pos_y 0.1.
        start = program.enable_debug()
        self.assertEqual(self.pos_y_after(start), 0.05)
        start = program.mark()
        program.choose(e2e.MENU_CARS)
        program.wait_line("^CAR_CHOICE$", start)
        self.assertEqual(self.pos_y_after(program.mark()), 0.10)

        # Toggle Debug Mode again: its line is printed when it goes off too.
        start = program.mark()
        program.choose(e2e.MENU_DEBUG)
        program.wait_line("^DEBUG_CHOICE$", start)
        stop = program.wait_quiet()
        time.sleep(SILENCE)
        self.assertEqual(program.mark(), stop)

        # Exit Program.
        program.choose(e2e.MENU_EXIT)
        self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    e2e.run_tests()
