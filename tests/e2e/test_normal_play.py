"""A crash in normal play: debug mode stays off until car2 has been hit, so
nothing but the frames themselves keeps car2's footprint up to date.

Right after R both cars stand side by side on the grid. One burst of input
sets car2 moving and turns it 12 degrees to the right, which swings its rear
left corner to 0.40 from car1's centre across, inside car1's box (0.45),
while car1 is still level with it: the next collision test finds contact.
Only then is debug mode switched on, to see car2 standing where it was hit,
with A pressed again."""

import time
import unittest

import dravelle_e2e as e2e

ATTEMPTS = 5
SETTLE_TICKS = 3
WATCH_TICKS = 8
GRID_TOLERANCE = 0.2  # car2 moves 0.03 a tick until the crash
CAR1_GONE = 1.0  # seconds


class NormalPlayTest(unittest.TestCase):
    def setUp(self):
        self.program = e2e.start_program(self)

    def burst(self):
        """R, A and two steps of steering to the right in one go: the first
        motion event after R compares with last_mouse_x 0."""
        window = self.program.main_window
        e2e.xdotool("windowfocus", "--sync", window, "key", "--delay", "0", "r", "a",
                    "mousemove", "--window", window, 10, 200, "mousedown", 1,
                    "mousemove", "--window", window, 11, 200,
                    "mousemove", "--window", window, 12, 200, "mouseup", 1)

    def car2_after(self, start):
        """car2's centres over a few ticks from `start`, skipping the first."""
        groups = e2e.group_ticks(self.program.wait_ticks(SETTLE_TICKS + WATCH_TICKS, start,
                                                         timeout=30))
        return e2e.car2_centres(groups[SETTLE_TICKS:])

    def test_car2_turned_beside_car1_is_hit_with_debug_mode_off(self):
        program = self.program
        for _ in range(ATTEMPTS):
            self.burst()
            # Long enough for car1 to be far away whatever the pace of ticks:
            # switching debug mode on while it is still near would let the
            # debug frames keep the footprint instead.
            time.sleep(CAR1_GONE)
            start = program.enable_debug()
            program.keys("a")
            centres = self.car2_after(start)
            moving = len(set(centres)) > 1
            if not moving:
                x, z = centres[-1]
                self.assertAlmostEqual(x, e2e.centre(e2e.CAR2_START_CORNERS_X),
                                       delta=GRID_TOLERANCE)
                self.assertAlmostEqual(z, 0, delta=GRID_TOLERANCE)
                # Its footprint still turned 12 degrees to the right.
                corners = program.latest_corners(program.mark())
                self.assertLess(corners.c2x[2], x - 0.55)
                return
            # Too late for car1 this time: back to the grid, with debug mode
            # off again before the next try.
            mark = program.mark()
            program.keys("r")
            program.wait_ticks(SETTLE_TICKS, mark)
            program.choose(e2e.MENU_DEBUG)
            program.wait_quiet()
        self.fail("car2 was never hit in %d tries; it kept moving: %s" % (ATTEMPTS, centres))


if __name__ == "__main__":
    e2e.run_tests()
