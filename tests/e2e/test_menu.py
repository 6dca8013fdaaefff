"""The pop-up menu: its fourteen entries in order, each chosen by a click,
observed through the debug lines and the exit status."""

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
