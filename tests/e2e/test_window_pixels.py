"""What the windows show after the swap, as the X server has it: the
information picture pixel for pixel, the readout's digits, and scene points
whose colour follows from where things stand and how they are lit.

The expected colours are worked out by hand: the light shines from
(-5, 15, 5), so a face with normal (0, 1, 0) takes 15 / sqrt(275) of its
material colour from it and one facing away none, and GL's initial global
ambient light adds a fifth of the material colour to every face; the track is
(0.5, 0.5, 0.5) at alpha 0.5 over what lies below it; a shadow is black at
alpha 0.8 and leaves a fifth of what it covers.

Each scene is a race file replayed to a known tick, where it stops: the
windows keep showing that tick, with car1 and car2 where the race puts
them."""

import math
import os
import unittest

from PIL import Image

import dravelle_e2e as e2e
import race_files
import race_model

AMBIENT = 0.2
LIT_UP = AMBIENT + 15 / math.sqrt(275)


def rgb8(r, g, b):
    return tuple(round(255 * c) for c in (r, g, b))


GRASS = rgb8(0.1 * LIT_UP, 0.6 * LIT_UP, 0.2 * LIT_UP)
TRACK = rgb8(0.25, 0.25, 0.25)  # half grey over the black background
TRACK_IN_SHADOW = rgb8(0.05, 0.05, 0.05)
BLACK = (0, 0, 0)
# car2's front wing plates face up: red (0.8, 0, 0.1) lit from above, and
# their mirror image (lit by the mirrored light, so alike) seen through the
# half see-through track.
WING = rgb8(0.8 * LIT_UP, 0, 0.1 * LIT_UP)
WING_MIRRORED = rgb8(0.25 + 0.4 * LIT_UP, 0.25, 0.25 + 0.05 * LIT_UP)
# A wall grey (0.8) face turned away from the light.
WALL_IN_SHADE = rgb8(0.8 * AMBIENT, 0.8 * AMBIENT, 0.8 * AMBIENT)
YELLOW = (255, 255, 0)
TOLERANCE = 3  # 8-bit rounding of blending and lighting

MAIN_SIZE = (600, 400)
DRIVER_SIZE = (300, 300)

# Cameras (eye, center, up).
TOP_VIEW = e2e.TOP_VIEW
F4_VIEW = ((2.5, 1, -4), (4.5, 0, 0), (0, 1, 0))
DRIVER_AHEAD_AT_START = ((5, 0.8, 0), (5, 0.1, -1.5), (0, 1, 0))

# Scene points: (what, world point, expected colour).
MAIN_TOP_POINTS = [
    ("grass in the infield", (0, -0.03, 0), GRASS),
    ("track, back straight", (-4.5, -0.015, 4), TRACK),
    # Beside the track under the one-sided banner behind the grandstands: its
    # board (x 8.95, y 1 to 3, z -2 to 2) casts this point's shadow from
    # (8.95, 1.95, -1.85). The shadow is drawn before the ground and keeps it
    # out, so the black background shows.
    ("banner shadow on the ground", (9.6, -0.03, -2.5), BLACK),
]
BANNER_SHADOW_POINT = MAIN_TOP_POINTS[2][1]
# car2 stands at (5, 0.1, 0) facing -z; its upper front wing plates lie at
# y 0.07, 0.0875 to 0.275 to either side and z -0.7 to -0.55; the lower ones
# at y 0.06, mirrored to y -0.06.
MAIN_F4_POINTS = [
    ("car2's front wing", (5.18, 0.07, -0.625), WING),
    ("car2's front wing mirrored in the track", (5.18, -0.06, -0.625), WING_MIRRORED),
]
DRIVER_POINTS = [
    ("grass in the infield", (1.5, -0.03, -5), GRASS),
    ("track ahead", (5, -0.015, -4), TRACK),
    # The front face (z -0.45) of the banner across the start straight, board
    # y 2 to 3, lays its shadow over z -1.45 to -1.117; the back face's only
    # reaches -1.217, so this point is under one layer.
    ("banner shadow on the track", (5.8, -0.015, -1.17), TRACK_IN_SHADOW),
]

# The readout: raster position (0, 1, -8) under the identity modelview lands
# at x 150, y 150 * (1 + tan(60) / 8) in the 300 x 300 window; each glyph's
# bitmap sits 90 above it, 135, 120 and 105 left of it, 16 x 6 pixels, and
# shows rows 0, 2, 4, 6, 8 and 10 of the stored twelve.
READOUT_RASTER_Y = 150 * (1 + (1 / math.tan(math.radians(30))) / 8)
DIGIT_LEFT = [15, 30, 45]
DIGIT_BOTTOM = int(math.floor(READOUT_RASTER_Y + 90))
ZERO_ROWS = [0x0FF0, 0x0C30, 0x0C30, 0x0C30, 0x0C30, 0x0FF0]  # bottom first

# Far enough down the start straight that, looking back, the side wall of
# the building at x 8 to 11, z -8.5 stands behind all three digits more than
# 8 units deep (nearer, it would rightly cover them).
READOUT_PARK_Z = (-19.8, -17.5)

SEED = 23
# The scenes are looked at after this tick: car1 has just left the grid and
# stands clear of every point looked at.
STILL_TICK = 2
PROGRAM_CHOICE, SHADOW_CHOICE, REFLECT_CHOICE = 4, 10, 9
GLUT_KEY_F4, GLUT_KEY_DOWN = 4, 103
# car2 at two speed steps (0.06 a tick) down the start straight for this many
# ticks, then stopped by two Z presses (back to exactly 0).
READOUT_DRIVE_TICKS = 310


def near(got, want):
    return all(abs(g - w) <= TOLERANCE for g, w in zip(got, want))


def sgi_picture(path):
    """The SGI file as Pillow reads it (its own reader, rows top first)."""
    with Image.open(path) as picture:
        return picture.convert("RGB")


class WindowPixelsTest(unittest.TestCase):
    def still(self, race):
        """The demo replaying `race` to its end, where it stands still."""
        return race_files.Replay(race, self.addCleanup).program

    def assert_points(self, window, size, camera, points):
        """Each point shows its colour in the window as it stands."""
        image = e2e.steady_capture(window)
        for what, point, want in points:
            with self.subTest(point=what):
                column, row = e2e.image_pixel(point, camera, size)
                got = image.getpixel((column, row))
                self.assertTrue(near(got, want), "%s at pixel (%d, %d): saw %s, want %s" %
                                (what, column, row, got, want))

    def assert_readout_zeros(self, image, behind):
        """The three digits read 000: their lit pixels yellow, the others
        not, and the four columns left of each digit show `behind`."""
        for k, left in enumerate(DIGIT_LEFT):
            for row, bits in enumerate(ZERO_ROWS):
                y = DRIVER_SIZE[1] - 1 - (DIGIT_BOTTOM + row)
                for col in range(16):
                    got = image.getpixel((left + col, y))
                    if (bits >> (15 - col)) & 1:
                        ok, want = got == YELLOW, YELLOW
                    elif col < 4:
                        ok, want = near(got, behind), behind
                    else:
                        ok, want = not near(got, YELLOW), "not yellow"
                    if not ok:
                        self.fail("digit %d pixel (%d, %d) is %s, want %s" %
                                  (k, col, row, got, want))

    def test_information_picture_fills_the_main_window_pixel_for_pixel(self):
        program = self.still(race_files.RaceFile(SEED, STILL_TICK).menu(0, PROGRAM_CHOICE))
        picture = sgi_picture(os.path.join(e2e.PICTURES, "info.rgb"))
        # The picture sits at the lower-left corner, clipped by the window.
        width, height = MAIN_SIZE
        pw, ph = picture.size
        rows = range(max(0, ph - height), ph)
        columns = range(min(pw, width))
        shown = e2e.steady_capture(program.main_window)
        same = sum(shown.getpixel((x, height - ph + r)) == picture.getpixel((x, r))
                   for r in rows for x in columns)
        self.assertEqual(same, len(rows) * len(columns),
                         "%.1f %% of the picture's pixels shown as in info.rgb" %
                         (100.0 * same / (len(rows) * len(columns))))

        # The driver window goes on showing the scene.
        self.assert_readout_zeros(e2e.steady_capture(program.driver_window), BLACK)

    def test_scene_points_in_both_windows(self):
        # Without the shadows: grass where the banner's shadow will fall.
        plain = self.still(race_files.RaceFile(SEED, STILL_TICK))
        self.assert_points(plain.main_window, MAIN_SIZE, TOP_VIEW,
                           [("grass, later in shadow", BANNER_SHADOW_POINT, GRASS)])
        plain.close()

        shadows = race_files.RaceFile(SEED, STILL_TICK).menu(0, SHADOW_CHOICE, REFLECT_CHOICE)
        program = self.still(shadows)
        self.assert_points(program.main_window, MAIN_SIZE, TOP_VIEW, MAIN_TOP_POINTS)
        self.assert_points(program.driver_window, DRIVER_SIZE, DRIVER_AHEAD_AT_START,
                           DRIVER_POINTS)
        program.close()

        program = self.still(shadows.special(0, GLUT_KEY_F4))
        self.assert_points(program.main_window, MAIN_SIZE, F4_VIEW, MAIN_F4_POINTS)

    def test_readout_digits_stand_in_front_of_a_far_wall(self):
        # At the start only the black sky lies behind the digits.
        program = self.still(race_files.RaceFile(SEED, STILL_TICK))
        self.assert_readout_zeros(e2e.steady_capture(program.driver_window), BLACK)
        program.close()

        # Drive car2 straight down the start straight, stop it, look back.
        race = (race_files.RaceFile(SEED, READOUT_DRIVE_TICKS + STILL_TICK).keys(0, "aa")
                .keys(READOUT_DRIVE_TICKS, "zz").special(READOUT_DRIVE_TICKS, GLUT_KEY_DOWN))
        model = race_model.RaceModel(SEED)
        model.run(race)
        self.assertEqual((model.car2.pos_x, model.car2.speed), (5, 0))
        self.assertTrue(READOUT_PARK_Z[0] <= model.car2.pos_z <= READOUT_PARK_Z[1],
                        "car2 stopped at z %.2f" % model.car2.pos_z)
        program = self.still(race)
        # The wall faces -z, away from the light.
        self.assert_readout_zeros(e2e.steady_capture(program.driver_window), WALL_IN_SHADE)


if __name__ == "__main__":
    e2e.run_tests()
