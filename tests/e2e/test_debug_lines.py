"""The per-tick and per-drawing debug lines of a race file with a known seed
and inputs (car2 speeds up, then a drag steers it off to the right): every
line is the one the race's rules give; their grammar and order, the ranges
of their values and the arithmetic that ties consecutive lines together."""

import math
import unittest

import dravelle_e2e as e2e
import race_files
import race_model

SEED = 8
STRETCH_TICKS = 160
SPEED_KEYS = "aaa"
DRAG_AT = 40
DRAG = [310, 320, 330]  # each to the right of the last: 6 degrees right each
# Values printed with two decimals; a difference of two of them is good to 0.01.
TOLERANCE = 0.011

# The Flag that may follow each kind of Going line: the tick's segment, or the
# segment that the drawing moves car1 onto.
FLAGS_AFTER_GOING = {
    "up": {1, 2},
    "curve": {2, 3, 5, 6},
    "down": {4, 5},
}
FLAG_AFTER_CURVE_END = {3: 4, 6: 1}
STRAIGHT_FLAGS = {1: 1.0, 4: -1.0}    # flag -> sign of pos_x
CURVE_CENTRE_Z = {2: -8.0, 5: 8.0}    # flag -> z of the curve's centre


class DebugLinesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        race = (race_files.RaceFile(SEED, STRETCH_TICKS).menu(0, race_model.DEBUG_CHOICE)
                .keys(0, SPEED_KEYS).drag(DRAG_AT, DRAG))
        cls.worked_out = race_model.RaceModel(SEED).run(race)
        cls.lines = race_files.Replay(race, cls.addClassCleanup).lines
        blocks, _ = e2e.parse_blocks(cls.lines)
        cls.groups = e2e.group_ticks(blocks)

    def test_every_line_is_the_one_the_rules_give(self):
        race_files.assert_same_lines(self.lines, self.worked_out)

    def test_every_line_belongs_to_a_block(self):
        blocks, end = e2e.parse_blocks(self.lines)
        self.assertEqual(end, len(self.lines))
        self.assertEqual(blocks[0].kind, "menu")
        self.assertEqual(sum(b.kind == "tick" for b in blocks), STRETCH_TICKS)
        self.assertEqual([b.kind for b in blocks[1:]
                          if b.kind not in ("tick", "place", "corners", "mouse")], [])

    def test_each_drag_event_prints_its_x_and_the_new_angle(self):
        mouse = [b for b in e2e.parse_blocks(self.lines)[0] if b.kind == "mouse"]
        self.assertEqual([(b.x, b.angle) for b in mouse],
                         [(x, -e2e.STEER_STEP * (i + 1)) for i, x in enumerate(DRAG)])
        # Between the frames after tick DRAG_AT and the next tick.
        ticks = [b for b in e2e.parse_blocks(self.lines)[0] if b.kind == "tick"]
        self.assertTrue(ticks[DRAG_AT - 1].line < mouse[0].line and
                        mouse[-1].line < ticks[DRAG_AT].line)

    def test_each_tick_is_followed_by_drawing(self):
        for g in self.groups:
            with self.subTest(tick_line=g.tick.line):
                self.assertGreaterEqual(len(g.places), 1)
                # One placement of car1 and one corner update per scene drawing,
                # the placement first.
                self.assertEqual(len(g.places), len(g.corners))
                self.assertLess(g.places[0].line, g.corners[0].line)
                # Drawing again without a tick in between changes nothing; after
                # a curve's end the next drawing finds car1 on the straight.
                first = g.places[0]
                for p in g.places[1:]:
                    self.assertEqual(p.flag, FLAG_AFTER_CURVE_END.get(first.flag, first.flag))
                    self.assertEqual((p.x, p.y, p.z, p.rad, p.theta),
                                     (first.x, first.y, first.z, first.rad, first.theta))
                for c in g.corners[1:]:
                    self.assertEqual((c.c1x, c.c1z, c.c2x, c.c2z),
                                     (g.corners[0].c1x, g.corners[0].c1z,
                                      g.corners[0].c2x, g.corners[0].c2z))

    def test_tick_values(self):
        for g in self.groups:
            t = g.tick
            with self.subTest(tick_line=t.line):
                self.assertIn(t.rotation, (0, 1, 2))
                self.assertIn(t.left_limit, (0, 1))
                self.assertIn(t.right_limit, (0, 1))
                self.assertIsNone(t.collision)
                # vel_rand1 is a fraction in steps of 0.001.
                self.assertTrue(0.0 <= t.vel_rand1 <= 0.999)
                self.assertAlmostEqual(t.vel_rand1 * 1000, round(t.vel_rand1 * 1000), places=6)
                self.assertIn(g.places[0].flag, FLAGS_AFTER_GOING[t.going])
                if t.going in ("up", "down"):
                    self.assertAlmostEqual(t.going_z, g.places[0].z, delta=0.05 + 1e-9)

    def test_car1_corners_are_its_axis_aligned_box(self):
        for g in self.groups:
            p, c = g.places[0], g.corners[0]
            with self.subTest(tick_line=g.tick.line):
                for got, want in zip(c.c1x + c.c1z,
                                     [p.x - 0.45, p.x + 0.45, p.x - 0.45, p.x + 0.45,
                                      p.z - 0.75, p.z - 0.75, p.z + 0.75, p.z + 0.75]):
                    self.assertAlmostEqual(got, want, delta=TOLERANCE)

    def test_placement_geometry(self):
        for g in self.groups:
            p = g.places[0]
            with self.subTest(tick_line=g.tick.line, flag=p.flag):
                if p.flag in STRAIGHT_FLAGS:
                    self.assertTrue(-8 <= p.z <= 8)  # 7.999 prints as 8.00
                    self.assertEqual(p.theta, 0.0)
                    self.assertAlmostEqual(p.x, STRAIGHT_FLAGS[p.flag] * p.rad, delta=TOLERANCE)
                elif p.flag in CURVE_CENTRE_Z:
                    # Below 180 on a curve, but 179.995 and above print as 180.00.
                    self.assertTrue(0 <= p.theta <= 180)
                    radius = math.hypot(p.x, p.z - CURVE_CENTRE_Z[p.flag])
                    self.assertAlmostEqual(radius, p.rad, delta=0.02)
                else:  # a curve's end puts car1 just inside the next straight
                    self.assertEqual(p.theta, 0.0)
                    self.assertEqual((p.x, p.z), (-p.rad, -8.0) if p.flag == 3 else (p.rad, 8.0))

    def test_steps_between_ticks(self):
        """On a straight car1 moves 0.24 + vel_rand1 / 10 per tick; on a curve
        theta1 grows by 4 + vel_rand1."""
        checked = 0
        for before, after in zip(self.groups, self.groups[1:]):
            p0, p1, vel = before.places[0], after.places[0], after.tick.vel_rand1
            with self.subTest(tick_line=after.tick.line):
                if p0.flag == p1.flag == 1 and p1.z > -8:
                    self.assertAlmostEqual(p0.z - p1.z, 0.24 + vel / 10, delta=TOLERANCE)
                    checked += 1
                elif p0.flag == p1.flag == 4 and p1.z < 8:
                    self.assertAlmostEqual(p1.z - p0.z, 0.24 + vel / 10, delta=TOLERANCE)
                    checked += 1
                elif p0.flag == p1.flag and p0.flag in CURVE_CENTRE_Z:
                    self.assertAlmostEqual(p1.theta - p0.theta, 4 + vel, delta=TOLERANCE)
                    checked += 1
        self.assertGreater(checked, STRETCH_TICKS // 2)


if __name__ == "__main__":
    e2e.run_tests()
