"""A crash in normal play, from a race file: debug mode stays off until car2
has been hit, so nothing but the frames themselves keeps car2's footprint up
to date.

At the start both cars stand side by side on the grid. Before the first tick
car2 is set moving and turned 12 degrees to the right by two motion events
(the first compares with last_mouse_x 0), which swings its rear left corner
to 0.40 from car1's centre across, inside car1's box (0.45), while car1 is
still level with it: the first tick's collision test finds contact, before
car2 has moved. Only once car1 is far away is debug mode switched on, to see
car2 standing where it was hit, with A pressed again."""

import unittest

import dravelle_e2e as e2e
import race_files
import race_model

SEED = 17
TURN_RIGHT_12 = [11, 12]
DEBUG_AT = 40
WATCH_TICKS = 12


class NormalPlayTest(unittest.TestCase):
    def test_car2_turned_beside_car1_is_hit_with_debug_mode_off(self):
        race = (race_files.RaceFile(SEED, DEBUG_AT + WATCH_TICKS).keys(0, "a")
                .drag(0, TURN_RIGHT_12).menu(DEBUG_AT, race_model.DEBUG_CHOICE)
                .keys(DEBUG_AT, "a"))
        model = race_model.RaceModel(SEED)
        want = model.run(race)
        # The design: the crash comes in the first tick, unseen.
        self.assertEqual(model.collisions, [(1, 3)])
        lines = race_files.Replay(race, self.addCleanup).lines
        race_files.assert_same_lines(lines, want)

        # Nothing before debug mode went on; then car2 stands on the grid
        # with A pressed, its footprint still turned 12 degrees to the right.
        self.assertEqual(lines[:2], ["DEBUG_CHOICE", ""])
        blocks, end = e2e.parse_blocks(lines)
        self.assertEqual(end, len(lines))
        self.assertEqual([b for b in blocks if b.kind == "tick" and b.collision], [])
        corners = [b for b in blocks if b.kind == "corners"]
        self.assertEqual(len(corners), 2 * (WATCH_TICKS + 1))
        for c in corners:
            self.assertEqual((c.c2x, c.c2z), (corners[0].c2x, corners[0].c2z))
        x, z = e2e.centre(corners[0].c2x), e2e.centre(corners[0].c2z)
        self.assertAlmostEqual(x, 5.0, delta=0.005)
        self.assertAlmostEqual(z, 0.0, delta=0.005)
        self.assertLess(corners[0].c2x[2], x - 0.55)


if __name__ == "__main__":
    e2e.run_tests()
