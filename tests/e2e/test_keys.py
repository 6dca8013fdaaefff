"""Keys A, Z and R and mouse steering of car2, observed through car2's corner
lines in debug mode."""

import unittest

import dravelle_e2e as e2e

# Ticks skipped after an input, so that it has surely been handled, and ticks
# over which car2's motion is then measured.
SETTLE_TICKS = 3
MEASURE_TICKS = 6
# Corner prints have two decimals: a per-tick step measured over
# MEASURE_TICKS - 1 ticks is good to about 0.01 / 5.
STEP_TOLERANCE = 0.004
CORNER_TOLERANCE = 0.011


class KeysTest(unittest.TestCase):
    def setUp(self):
        self.program = e2e.start_program(self)
        self.program.enable_debug()

    def ticks_after_input(self):
        """The ticks (with their drawing) that follow an input once it has
        surely been handled."""
        mark = self.program.mark()
        blocks = self.program.wait_ticks(SETTLE_TICKS + MEASURE_TICKS + 1, mark, timeout=30)
        return e2e.group_ticks(blocks)[SETTLE_TICKS:SETTLE_TICKS + MEASURE_TICKS]

    def car2_step(self):
        """car2's move per tick (dx, dz), measured after the last input."""
        centres = e2e.car2_centres(self.ticks_after_input())
        self.assertEqual(len(centres), MEASURE_TICKS)
        (x0, z0), (x1, z1) = centres[0], centres[-1]
        return (x1 - x0) / (len(centres) - 1), (z1 - z0) / (len(centres) - 1)

    def assert_car2_at_start(self):
        for group in self.ticks_after_input():
            self.assertEqual(group.corners[-1].c2x, e2e.CAR2_START_CORNERS_X)
            self.assertEqual(group.corners[-1].c2z, e2e.CAR2_START_CORNERS_Z)

    def assert_no_crash(self):
        self.program.read()
        crashes = [b for b in self.program.blocks if b.kind == "tick" and b.collision]
        self.assertEqual(crashes, [], "car1 hit car2 during the test")

    def test_speed_keys(self):
        # Keys pressed in turn, and car2's speed after each (it faces -z).
        cases = [
            ([], 0.0),
            (["z"], 0.0),          # Z at standstill changes nothing ...
            (["a"], 0.03),         # ... so one A gives one step
            (["a"], 0.06),
            (["z"], 0.03),
            (["z"], 0.0),
            (["r"], 0.0),
            (["a"] * 12, 0.36),
            (["a"], 0.39),         # the 13th press is still accepted (0.35999998 < 0.36)
            (["a"], 0.39),         # the 14th is not
            (["z"] * 12, 0.03),
        ]
        for keys, speed in cases:
            with self.subTest(keys=keys, speed=speed):
                if keys:
                    self.program.keys(*keys)
                dx, dz = self.car2_step()
                self.assertAlmostEqual(dx, 0.0, delta=STEP_TOLERANCE)
                self.assertAlmostEqual(dz, -speed, delta=STEP_TOLERANCE)
        self.assert_no_crash()

    def test_reset_restores_the_start(self):
        program = self.program
        # Turned, car2's tail swings towards car1's lane: let car1 get ahead.
        mark = program.mark()
        program.keys("r")
        program.wait_car1_ahead(mark)
        program.keys("a", "a")
        program.drag([300, 310, 320])     # steer while moving
        mark = program.mark()
        program.wait_ticks(SETTLE_TICKS, mark)
        self.assertNotEqual(program.latest_corners(mark).c2x, e2e.CAR2_START_CORNERS_X)

        # Before R car1 has settled at the inner limit, away from the start.
        program.wait_blocks(
            lambda b: any(x.kind == "tick" and x.left_limit == 1 for x in b), mark,
            timeout=20, what="left_limit = 1")
        mark = program.mark()
        self.assertEqual([b.rad for b in program.blocks if b.kind == "place"][-1], 3.4)
        program.keys("r")
        self.assert_car2_at_start()       # back at (5, 0), heading 0, standing

        # car1 starts again from (4, 0) at lane offset 4 and steps back in.
        places = [b for b in program.blocks_from(mark) if b.kind == "place"]
        self.assertIn((4.0, 4.0), [(b.x, b.rad) for b in places])
        ticks = [b for b in program.blocks_from(mark) if b.kind == "tick"]
        self.assertIn(0, [b.left_limit for b in ticks])

        # The heading was reset too: one A moves car2 straight towards -z.
        program.keys("a")
        dx, dz = self.car2_step()
        self.assertAlmostEqual(dx, 0.0, delta=STEP_TOLERANCE)
        self.assertAlmostEqual(dz, -e2e.SPEED_STEP, delta=STEP_TOLERANCE)
        self.assert_no_crash()

    def test_camera_keys_leave_the_race_alone(self):
        # Digit keys, function keys, Insert, Home and the arrows only move the
        # cameras; keys without a meaning do nothing at all.
        camera_keys = [str(d) for d in range(10)] + ["F%d" % n for n in range(1, 13)] + [
            "Insert", "Home", "Up", "Down", "Right", "Left", "Prior", "Next", "End", "x", "q"]
        mark = self.program.mark()
        self.program.keys(*camera_keys, delay=1)
        self.assert_car2_at_start()
        self.assertTrue(self.program.running())
        self.assertEqual([b for b in self.program.blocks_from(mark)
                          if b.kind not in ("tick", "place", "corners")], [])

    def drag_and_read(self, xs):
        """Drags through xs; returns the (x, turn_angle) lines of its motion
        events."""
        mark = self.program.mark()
        self.program.drag(xs)
        blocks = self.program.wait_blocks(
            lambda b: sum(x.kind == "mouse" for x in b) >= len(xs) - 1, mark,
            what="%d motion events" % (len(xs) - 1))
        return [(b.x, b.angle) for b in blocks if b.kind == "mouse"]

    def test_mouse_steering(self):
        program = self.program
        mark = program.mark()
        program.keys("r")
        program.wait_car1_ahead(mark)
        # Standing: every motion event prints, the angle stays, and
        # last_mouse_x stays 0.
        self.assertEqual(self.drag_and_read([300, 290, 280, 270]),
                         [(290, 0.0), (280, 0.0), (270, 0.0)])
        self.assert_car2_at_start()

        program.keys("a")
        cases = [
            # drag x positions (first = press), expected (x, angle) per event
            ([100, 110, 120, 130, 120],            # 110 > last_mouse_x 0: right
             [(110, -6.0), (120, -12.0), (130, -18.0), (120, -12.0)]),
            ([120] + list(range(119, 102, -1)),    # 17 steps left: -12 -> +90
             [(x, -12.0 + e2e.STEER_STEP * (120 - x)) for x in range(119, 102, -1)]),
        ]
        for xs, expected in cases:
            with self.subTest(xs=xs):
                self.assertEqual(self.drag_and_read(xs), expected)

        # Heading +90 degrees: the footprint lies across and car2 moves to -x.
        dx, dz = self.car2_step()
        self.assertAlmostEqual(dx, -e2e.SPEED_STEP, delta=STEP_TOLERANCE)
        self.assertAlmostEqual(dz, 0.0, delta=STEP_TOLERANCE)
        program.keys("z")
        corners = program.latest_corners(program.mark())
        cx, cz = e2e.centre(corners.c2x), e2e.centre(corners.c2z)
        for got, want in zip([x - cx for x in corners.c2x] + [z - cz for z in corners.c2z],
                             [-0.75, -0.75, 0.75, 0.75, 0.45, -0.45, 0.45, -0.45]):
            self.assertAlmostEqual(got, want, delta=CORNER_TOLERANCE)

        # The angle wraps to 0 beyond -360 and beyond 360. R sets last_mouse_x
        # back to 0, so the first event at x = 11 counts as a move right.
        mark = program.mark()
        program.keys("r")
        program.wait_car1_ahead(mark)   # car2 turns on the spot next to car1's start
        program.keys("a")
        right = list(range(11, 72))                   # 61 events to the right
        self.assertEqual(self.drag_and_read([10] + right),
                         [(x, -e2e.STEER_STEP * (x - 10)) for x in right[:-1]] + [(71, 0.0)])
        left = list(range(70, 9, -1))                 # 61 events to the left
        self.assertEqual(self.drag_and_read([71] + left),
                         [(x, e2e.STEER_STEP * (71 - x)) for x in left[:-1]] + [(10, 0.0)])
        program.keys("z")
        self.assert_no_crash()


if __name__ == "__main__":
    e2e.run_tests()
