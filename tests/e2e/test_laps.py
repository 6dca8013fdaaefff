"""car1 laps the oval on its own, in a race file of three laps: every debug
line is the one the race's rules give for its seed; the placement cases come
in their order, a lap takes about 190 ticks, and alone car1 keeps to the
inner lane."""

import unittest

import dravelle_e2e as e2e
import race_files
import race_model

SEED = 5
# Three laps and the start of a fourth, at about 190 ticks a lap.
RACE_TICKS = 640
LAPS_TIMED = 3
LAP_TICKS = (150, 240)
INNER_OFFSET = 3.4


def flag_changes(groups):
    """(tick index, flag) at each change of the Flag printed by the first
    placement after a tick."""
    changes = []
    for index, group in enumerate(groups):
        flag = group.places[0].flag
        if not changes or changes[-1][1] != flag:
            changes.append((index, flag))
    return changes


def laps_started_in(groups):
    """Tick indexes at which car1 entered the first curve (Flag #1 -> #2)."""
    changes = flag_changes(groups)
    return [i for (i, flag), (_, previous) in zip(changes[1:], changes) if (previous, flag) == (1, 2)]


class LapsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        race = race_files.RaceFile(SEED, RACE_TICKS).menu(0, race_model.DEBUG_CHOICE)
        cls.worked_out = race_model.RaceModel(SEED).run(race)
        cls.lines = race_files.Replay(race, cls.addClassCleanup).lines
        blocks, cls.parsed_to = e2e.parse_blocks(cls.lines)
        cls.groups = e2e.group_ticks(blocks)

    def test_every_line_is_the_one_the_rules_give(self):
        race_files.assert_same_lines(self.lines, self.worked_out)
        self.assertEqual(self.parsed_to, len(self.lines))
        self.assertEqual(len(self.groups), RACE_TICKS - 1)

    def test_flags_follow_the_lap_order(self):
        flags = [flag for _, flag in flag_changes(self.groups)]
        self.assertGreaterEqual(len(flags), 6 * LAPS_TIMED)
        for previous, flag in zip(flags, flags[1:]):
            self.assertEqual(flag, previous % 6 + 1, "Flag #%d after Flag #%d" % (flag, previous))

    def test_lap_takes_about_190_ticks(self):
        starts = laps_started_in(self.groups)
        self.assertGreaterEqual(len(starts), LAPS_TIMED + 1)
        for a, b in zip(starts, starts[1:]):
            with self.subTest(lap_from_tick=a):
                self.assertTrue(LAP_TICKS[0] <= b - a <= LAP_TICKS[1], "a lap of %d ticks" % (b - a))

    def test_alone_it_keeps_to_the_inner_lane(self):
        first_lap = next(i for i, g in enumerate(self.groups) if g.places[0].flag == 2)
        for group in self.groups[first_lap:]:
            with self.subTest(tick_line=group.tick.line):
                tick = group.tick
                self.assertEqual((tick.rotation, tick.left_limit, tick.right_limit), (0, 1, 0))
                for place in group.places:
                    self.assertEqual(place.rad, INNER_OFFSET)
                    if place.flag in (1, 4):
                        self.assertEqual(abs(place.x), INNER_OFFSET)


if __name__ == "__main__":
    e2e.run_tests()
