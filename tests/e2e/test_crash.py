"""car2 parked across the start straight, from a race file: car1 swerves
round it when it stands near the inside edge, and hits it when it stands on
the middle of the track; after the crash car2 stays put until R. Every debug
line of each race is the one its rules give; the sparks show in the window,
as the X server shows it, as whole pixels where their flight puts them."""

import math
import sys
import unittest

import dravelle_e2e as e2e
import race_files
import race_model

SEED = 3
DEBUG = race_model.DEBUG_CHOICE
# car2 rolls off at one speed step, towards -z; once car1 is well ahead it is
# turned to face -x by one motion event to the right (the first one compares
# with last_mouse_x 0) and sixteen to the left, and rolls across the track
# until Z stops it: 22 ticks put its centre 0.66 in from x 5, on the middle
# of the track (at most 4.5 from the axis is the inner half, where car1 steps
# out towards it and cannot get round); 50 ticks, 1.5 in, near the inside
# edge, where car1 stepping out by 0.2 a tick clears it.
TURN_AT = 12
TURN_LEFT_90 = [399] + list(range(398, 382, -1))
ROLL_TO_MIDDLE, ROLL_TO_INSIDE = 22, 50
LAP_END = 260
# After the crash: A a few ticks on (a crashed car2 does not move), R, then A.
A_AFTER_CRASH, R_AFTER_CRASH, A_AFTER_R, END_AFTER_R = 5, 25, 5, 15
CORNER_TOLERANCE = 0.011
# The sparks are looked at after this many moves.
SPARK_MOVES = 6

# The main window's start camera looks straight down from (0, 20, 0) with +x
# up the window.
MAIN_SIZE = WIDTH, HEIGHT = 600, 400
EYE_HEIGHT = e2e.TOP_VIEW[0][1]
TRACK_Y = -0.015
# A spark is checked where nothing drawn after it can cover it: over the start
# straight's track (beside it the ground, drawn last, covers it), away from
# the fragments, from car1's corner markers and from the banner across the
# straight (its board, seen edge on from above, stands 2 to 3 over the track
# at z -0.5), and not near a pixel's edge.
TRACK_INNER, TRACK_OUTER = 3.0, 6.0
BANNER_BOARD = ((2.5, 2.0, -0.55), (6.5, 3.0, -0.45))
TRACK_MARGIN = 0.05
CLEAR_PIXELS = 1.5
EDGE = 0.05
VISIBLE_SPARKS_LEAST = 60  # the design shows some 150; well above nothing


def parked_race(roll, last_tick):
    return (race_files.RaceFile(SEED, last_tick).menu(0, DEBUG).keys(0, "a")
            .drag(TURN_AT, TURN_LEFT_90).keys(TURN_AT + roll, "z"))


def project(point):
    """Window coordinates of a world point in the main window at the start."""
    return e2e.window_point(point, e2e.TOP_VIEW, MAIN_SIZE)


def pixel_of(window_point):
    return e2e.pixel_at(window_point, MAIN_SIZE)


def distance_to_segment(p, a, b):
    ax, ay = b[0] - a[0], b[1] - a[1]
    length_sq = ax * ax + ay * ay
    t = 0 if length_sq == 0 else max(0, min(1, ((p[0] - a[0]) * ax + (p[1] - a[1]) * ay) /
                                        length_sq))
    return math.hypot(p[0] - a[0] - t * ax, p[1] - a[1] - t * ay)


def distance_to_triangle(p, corners):
    """0 inside the triangle, else the distance to its nearest edge."""
    def side(a, b):
        return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
    a, b, c = corners
    sides = (side(a, b), side(b, c), side(c, a))
    if all(s >= 0 for s in sides) or all(s <= 0 for s in sides):
        return 0.0
    return min(distance_to_segment(p, a, b), distance_to_segment(p, b, c),
               distance_to_segment(p, c, a))


def over_the_track(point):
    """Whether the line of sight through a point meets the start straight's
    track, well inside its edges."""
    x, y, z = point
    reach = (EYE_HEIGHT - TRACK_Y) / (EYE_HEIGHT - y)
    return (TRACK_INNER + TRACK_MARGIN <= x * reach <= TRACK_OUTER - TRACK_MARGIN and
            abs(z * reach) < 8 - TRACK_MARGIN)


def to_bytes(colour):
    return tuple(round(255 * c) for c in colour)


def near(a, b):
    return all(abs(p - q) <= 1 for p, q in zip(a, b))


class CrashTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The designs: car2 parked on the middle of the track is hit once,
        # by car1's first lap; parked near the inside edge it is not.
        middle = race_model.RaceModel(SEED)
        middle.run(parked_race(ROLL_TO_MIDDLE, LAP_END))
        assert len(middle.collisions) == 1, middle.collisions
        cls.crash_tick = middle.collisions[0][0]
        inside = race_model.RaceModel(SEED)
        inside.run(parked_race(ROLL_TO_INSIDE, LAP_END))
        assert inside.collisions == [], inside.collisions

    def replay(self, race):
        """The race replayed; its lines checked against the rules' and parsed
        into ticks."""
        want = race_model.RaceModel(SEED).run(race)
        replay = race_files.Replay(race, self.addCleanup)
        race_files.assert_same_lines(replay.lines, want)
        blocks, end = e2e.parse_blocks(replay.lines)
        self.assertEqual(end, len(replay.lines))
        return replay, e2e.group_ticks(blocks)

    def parked_corners(self, groups, roll):
        """car2's corners once Z has stopped it: the same from then on until
        the crash or R."""
        stopped = groups[TURN_AT + roll:]
        corners = stopped[0].corners[-1]
        self.assert_across_the_track(corners)
        return corners

    def assert_across_the_track(self, c):
        """car2 faces -x on the start straight, clear of the curves."""
        x, z = e2e.centre(c.c2x), e2e.centre(c.c2z)
        offsets = [a - x for a in c.c2x] + [b - z for b in c.c2z]
        for got, want in zip(offsets, [-0.75, -0.75, 0.75, 0.75, 0.45, -0.45, 0.45, -0.45]):
            self.assertAlmostEqual(got, want, delta=CORNER_TOLERANCE)
        self.assertTrue(-4 < z < 3, "car2 at z %.2f" % z)

    def test_car2_parked_on_the_middle_of_the_track_is_hit(self):
        crash = self.crash_tick
        race = parked_race(ROLL_TO_MIDDLE, crash + R_AFTER_CRASH + A_AFTER_R + END_AFTER_R)
        race.keys(crash + A_AFTER_CRASH, "a").keys(crash + R_AFTER_CRASH, "r")
        race.keys(crash + R_AFTER_CRASH + A_AFTER_R, "a")
        _, groups = self.replay(race)
        # groups[i] is tick i + 1 and the frames after it.
        parked = self.parked_corners(groups, ROLL_TO_MIDDLE)
        self.assertLessEqual(e2e.centre(parked.c2x), 4.5)
        collided = [i for i, g in enumerate(groups) if g.tick.collision]
        self.assertEqual(collided, [crash - 1], "one collision, in tick %d" % crash)

        # On its way in, car1 stepped outwards, towards car2.
        self.assertIn(2, [g.tick.rotation for g in groups[TURN_AT + ROLL_TO_MIDDLE:crash]])

        # car2 stays where it was hit, even with A pressed.
        after = groups[crash - 1:crash + R_AFTER_CRASH - 1]
        for g in groups[TURN_AT + ROLL_TO_MIDDLE:crash + R_AFTER_CRASH - 1]:
            for c in g.corners:
                self.assertEqual((c.c2x, c.c2z), (parked.c2x, parked.c2z))
        # car1 drives on.
        self.assertGreater(len({(g.places[0].x, g.places[0].z) for g in after}), 10)

        # R: car2 back at the start, and after A free to move again, towards -z.
        reset = groups[crash + R_AFTER_CRASH - 1]
        self.assertEqual(reset.places[0].x, 4.0)
        for g in groups[crash + R_AFTER_CRASH - 1:crash + R_AFTER_CRASH + A_AFTER_R]:
            self.assertEqual(g.corners[-1].c2x, e2e.CAR2_START_CORNERS_X)
            self.assertEqual(g.corners[-1].c2z, e2e.CAR2_START_CORNERS_Z)
        zs = [e2e.centre(g.corners[-1].c2z) for g in groups[crash + R_AFTER_CRASH + A_AFTER_R:]]
        self.assertLess(zs[-1], zs[0])
        self.assertEqual(sorted(zs, reverse=True), zs)

    def test_car1_swerves_round_car2_near_the_inside_edge(self):
        _, groups = self.replay(parked_race(ROLL_TO_INSIDE, LAP_END))
        parked = self.parked_corners(groups, ROLL_TO_INSIDE)
        self.assertLess(e2e.centre(parked.c2x), 3.6)
        self.assertEqual([g.tick.line for g in groups if g.tick.collision], [])
        # car1 passed it: back on the curve after it.
        swerved = [i for i, g in enumerate(groups) if g.tick.rotation == 2]
        self.assertTrue(any(g.places[0].flag == 2 for g in groups[swerved[-1]:]))

        # Each tick that reports rotation 2 follows a step of 0.2 outwards.
        swerves = 0
        for before, previous, tick in zip(groups, groups[1:], groups[2:]):
            if tick.tick.rotation == 2:
                step = previous.places[0].x - before.places[0].x
                self.assertAlmostEqual(step, 0.2, delta=CORNER_TOLERANCE)
                self.assertEqual(tick.tick.left_limit, 0)
                swerves += 1
        self.assertGreaterEqual(swerves, 3)

    def test_the_sparks_fly_from_the_crash_as_whole_pixels(self):
        """A few ticks after the crash the sparks, all of one colour, (1, 1,
        0.5) less (0.002, 0.01, 0.02) a tick, stand where their velocities
        took them from car2's centre: each one whole pixel of that colour in
        the window, and no such pixel anywhere else."""
        race = parked_race(ROLL_TO_MIDDLE, self.crash_tick + SPARK_MOVES - 1)
        model = race_model.RaceModel(SEED)
        model.run(race)
        sparks = model.spark_points()
        colours = {to_bytes(colour) for _, colour in sparks}
        self.assertEqual(len(colours), 1, colours)
        colour = colours.pop()
        self.assertEqual(colour, to_bytes([max(0, c - d * SPARK_MOVES) for c, d in
                                           zip((1, 1, 0.5), race_model.SPARK_FADE)]))

        replay, _ = self.replay(race)
        image = e2e.steady_capture(replay.program.main_window)
        self.assertEqual(image.size, (WIDTH, HEIGHT))
        pixels = image.load()

        fragments = [[project(p) for p in t] for t in model.fragment_triangles()]
        markers = [(project((x, 1, z)), project((x, -1, z)))
                   for x, z in zip(model.car1.corner_x, model.car1.corner_z)]
        banner = [project((x, y, z)) for x in (BANNER_BOARD[0][0], BANNER_BOARD[1][0])
                  for y in (BANNER_BOARD[0][1], BANNER_BOARD[1][1])
                  for z in (BANNER_BOARD[0][2], BANNER_BOARD[1][2])]
        banner_columns = (min(p[0] for p in banner) - CLEAR_PIXELS,
                          max(p[0] for p in banner) + CLEAR_PIXELS)
        predicted, visible = set(), set()
        for point, _ in sparks:
            window = project(point)
            predicted.add(pixel_of(window))
            centre = (math.floor(window[0]) + 0.5, math.floor(window[1]) + 0.5)
            if (over_the_track(point) and
                    all(EDGE < w % 1 < 1 - EDGE for w in window) and
                    not banner_columns[0] < centre[0] < banner_columns[1] and
                    all(distance_to_triangle(centre, t) > CLEAR_PIXELS for t in fragments) and
                    all(distance_to_segment(centre, a, b) > CLEAR_PIXELS for a, b in markers)):
                visible.add(pixel_of(window))
        self.assertGreaterEqual(len(visible), VISIBLE_SPARKS_LEAST)
        sys.stderr.write("sparks: %d pixels checked, of %d sparks in %d pixels\n" %
                         (len(visible), len(sparks), len(predicted)))

        missing = [p for p in sorted(visible) if not near(pixels[p], colour)]
        self.assertEqual(missing, [], "spark pixels not of the colour %s (of %d): %s" %
                         (colour, len(visible), [(p, pixels[p]) for p in missing[:10]]))
        stray = [(x, y) for y in range(HEIGHT) for x in range(WIDTH)
                 if near(pixels[x, y], colour) and (x, y) not in predicted]
        self.assertEqual(stray, [], "pixels of the sparks' colour where no spark flew")


if __name__ == "__main__":
    e2e.run_tests()
