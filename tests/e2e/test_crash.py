"""car2 parked across the start straight: car1 swerves round it when it stands
near the inside edge, and hits it when it stands on the middle of the track;
the sparks show in the window as whole pixels; after the crash car2 stays put
until R."""

import time
import unittest

import dravelle_e2e as e2e

# car2 is turned to heading +90 degrees (facing -x) by one motion event to the
# right (the first one compares with last_mouse_x 0) and sixteen to the left.
TURN_LEFT_90 = [400, 399] + list(range(398, 382, -1))
PARK_ATTEMPTS = 3
MAX_NUDGES = 40
NUDGE_SHARE = 0.8
MAX_PAUSE = 0.25  # seconds between the A and the Z of one nudge
SETTLE_TICKS = 3
LAP_TIMEOUT = 60
CORNER_TOLERANCE = 0.011
# Frames looked at just after the crash, and the ticks the sparks may have
# moved by then (their blue lasts 25). Multisampled, a point covers all four
# samples of a pixel only when it falls near the pixel's middle: some 20 whole
# spark pixels showed so here, against 110 to 180 drawn without.
SPARK_CAPTURES = 4
SPARK_TICKS_SEEN = 25
SPARK_PIXELS_SHOWN = 60


def spark_rgb(tick):
    return tuple(round(255 * max(0.0, c - d * tick))
                 for c, d in ((1, 0.002), (1, 0.01), (0.5, 0.02)))


class Parking:
    """Where car2 ended up: its centre and the corners block printed there."""

    def __init__(self, corners, mark):
        self.corners = corners
        self.x = e2e.centre(corners.c2x)
        self.z = e2e.centre(corners.c2z)
        self.mark = mark  # first line after car2 came to rest


class CrashTest(unittest.TestCase):
    def setUp(self):
        self.program = e2e.start_program(self)
        self.program.enable_debug()

    def collisions(self, start=0):
        self.program.read()
        return [b for b in self.program.blocks_from(start) if b.kind == "tick" and b.collision]

    def settled_corners(self):
        """car2's corners once it has stood still for a few ticks."""
        program = self.program
        mark = program.mark()
        groups = e2e.group_ticks(program.wait_ticks(SETTLE_TICKS + 3, mark, timeout=20))
        last = [(g.corners[-1].c2x, g.corners[-1].c2z) for g in groups[SETTLE_TICKS:]]
        self.assertEqual(len(set(last)), 1, "car2 still moving: %s" % last)
        return groups[-1].corners[-1]

    def park_across(self, low, high):
        """From the start, turns car2 to face -x and moves it, a nudge of A
        then Z at a time, until its centre x lies in [low, high]. Tries again
        from R if car1 comes round and hits it first."""
        program = self.program
        outcomes = []
        for _ in range(PARK_ATTEMPTS):
            mark = program.mark()
            program.keys("r")
            # Turned across, car2's nose would reach into car1's lane: let
            # car1 get well ahead first.
            program.wait_car1_ahead(mark)
            program.keys("a")
            program.drag(TURN_LEFT_90)
            program.keys("z")
            turns = [b for b in program.wait_blocks(
                lambda b: sum(x.kind == "mouse" for x in b) >= len(TURN_LEFT_90) - 1, mark,
                what="the turn") if b.kind == "mouse"]
            self.assertEqual(turns[-1].angle, 90.0)
            rate = max(program.tick_rate(), 1.0)  # ticks per second
            previous = None
            for _ in range(MAX_NUDGES):
                corners = self.settled_corners()
                x = e2e.centre(corners.c2x)
                if self.collisions(mark) or x < low:
                    outcomes.append("hit" if self.collisions(mark) else "past, at %.2f" % x)
                    break
                if x <= high:
                    return Parking(corners, program.mark())
                if previous is not None and previous[0] - x > 3 * e2e.SPEED_STEP:
                    # Learn the pace of ticks from the last nudge, but never
                    # slow down: a stall of the program under load would make
                    # the next pause far too long, and an overshoot costs the
                    # attempt while a short nudge only costs another one.
                    rate = max(rate, (previous[0] - x) / e2e.SPEED_STEP / previous[1])
                # A and Z with a pause in between worth most of the ticks to the
                # middle of the window; later nudges make up the rest.
                ticks = NUDGE_SHARE * (x - (low + high) / 2) / e2e.SPEED_STEP
                pause = min(MAX_PAUSE, max(0.001, ticks / rate))
                # Two separate presses: xdotool's --delay would hold A down for
                # half the pause, long enough for the server's autorepeat.
                program.keys("a")
                time.sleep(pause)
                program.keys("z")
                previous = (x, pause)
            else:
                outcomes.append("still at %.2f" % x)
        self.fail("could not park car2 at x in [%.2f, %.2f]: %s" % (low, high, outcomes))

    def assert_sparks_whole_pixels(self):
        """Right after the crash the sparks fly out of car2's spot, all of one
        colour: (1, 1, 0.5) less (0.002, 0.01, 0.02) a tick. Each is one whole
        pixel of it in the window, where no later surface covers it."""
        best = []
        for _ in range(SPARK_CAPTURES):
            image = e2e.capture(self.program.main_window)
            counts = {}
            for pixel in image.getdata():
                counts[pixel] = counts.get(pixel, 0) + 1
            shown = max(sum(n for p, n in counts.items()
                            if all(abs(a - b) <= 1 for a, b in zip(p, spark_rgb(tick))))
                        for tick in range(SPARK_TICKS_SEEN))
            best.append(shown)
        self.assertGreaterEqual(max(best), SPARK_PIXELS_SHOWN,
                                "whole spark pixels in %d frames after the crash" % len(best))

    def assert_across_the_track(self, parking):
        """car2 faces -x on the start straight, clear of the curves."""
        c = parking.corners
        offsets = [x - parking.x for x in c.c2x] + [z - parking.z for z in c.c2z]
        for got, want in zip(offsets, [-0.75, -0.75, 0.75, 0.75, 0.45, -0.45, 0.45, -0.45]):
            self.assertAlmostEqual(got, want, delta=CORNER_TOLERANCE)
        self.assertTrue(-4 < parking.z < 3, "car2 at z %.2f" % parking.z)

    def test_car2_parked_on_the_middle_of_the_track_is_hit(self):
        program = self.program
        # At most 4.5 from the axis car2 is on the inner half: car1 steps out
        # towards it and cannot get round.
        parking = self.park_across(4.2, 4.5)
        self.assert_across_the_track(parking)

        program.wait_blocks(lambda b: any(x.kind == "tick" and x.collision for x in b),
                            parking.mark, timeout=LAP_TIMEOUT, what="COLLISION")
        crash = self.collisions(parking.mark)[0]
        after = program.mark()
        self.assert_sparks_whole_pixels()
        # On its way in, car1 stepped outwards, towards car2.
        self.assertIn(2, [b.rotation for b in program.blocks_from(parking.mark)
                          if b.kind == "tick" and b.line <= crash.line])

        # car2 stays where it was hit, even with A pressed; no second collision.
        program.keys("a")
        groups = e2e.group_ticks(program.wait_ticks(20, after, timeout=30))
        for g in groups:
            self.assertEqual((g.corners[-1].c2x, g.corners[-1].c2z),
                             (parking.corners.c2x, parking.corners.c2z))
        self.assertEqual(self.collisions(parking.mark), [crash])
        # car1 drives on.
        self.assertGreater(len({g.places[0].z for g in groups} | {g.places[0].x for g in groups}),
                           10)

        # R: car2 back at the start, and free to move again.
        mark = program.mark()
        program.keys("r")
        groups = e2e.group_ticks(program.wait_ticks(SETTLE_TICKS + 3, mark, timeout=20))
        for g in groups[SETTLE_TICKS:]:
            self.assertEqual(g.corners[-1].c2x, e2e.CAR2_START_CORNERS_X)
            self.assertEqual(g.corners[-1].c2z, e2e.CAR2_START_CORNERS_Z)
        mark = program.mark()
        program.keys("a")
        groups = e2e.group_ticks(program.wait_ticks(SETTLE_TICKS + 3, mark, timeout=20))
        zs = [e2e.centre(g.corners[-1].c2z) for g in groups[SETTLE_TICKS:]]
        self.assertLess(zs[-1], zs[0])

    def test_car1_swerves_round_car2_near_the_inside_edge(self):
        program = self.program
        # car2 on the inner half, far enough in that car1 stepping out by 0.2
        # a tick clears it.
        parking = self.park_across(3.3, 3.6)
        self.assert_across_the_track(parking)

        def passed(blocks):
            groups = e2e.group_ticks(blocks)
            swerved = [i for i, g in enumerate(groups) if g.tick.rotation == 2]
            return swerved and any(g.places[0].flag == 2 for g in groups[swerved[-1]:])
        groups = e2e.group_ticks(program.wait_blocks(passed, parking.mark, timeout=LAP_TIMEOUT,
                                                     what="car1 to swerve and pass"))
        self.assertEqual(self.collisions(parking.mark), [])

        # Each tick that reports rotation 2 follows a step of 0.2 outwards.
        swerves = 0
        for before, previous, tick in zip(groups, groups[1:], groups[2:]):
            if tick.tick.rotation == 2:
                step = previous.places[0].x - before.places[0].x
                self.assertAlmostEqual(step, 0.2, delta=CORNER_TOLERANCE)
                self.assertEqual(tick.tick.left_limit, 0)
                swerves += 1
        self.assertGreaterEqual(swerves, 3)


if __name__ == "__main__":
    e2e.run_tests()
