"""The snapshot tool: its pictures, read back as PNG files, against the colours
the scene's state gives at points projected through each window's camera; its
clips, decoded again as animated WebP by Pillow, frame by frame against those
colours and against the still pictures of the same ticks; its messages without
a display and for bad command lines.

Run as: python3 test_snapshot.py PATH_TO_SNAPSHOT PICTURES_DIR, on a private
Xvfb (scripts/with_xvfb.sh).
"""

import contextlib
import os
import subprocess
import sys
import tempfile
import unittest

import dravelle_e2e as e2e

from PIL import Image, ImageChops, ImageStat

SNAPSHOT = None
PICTURES = None

MAIN_SIZE = (600, 400)
DRIVER_SIZE = (300, 300)

# The main window's start camera: straight down from 20 up, +x at the top.
TOP_VIEW = e2e.TOP_VIEW
# F3: from beside the start straight at x = 7.5, level, towards -x.
F3_VIEW = ((7.5, 1, 0), (-8, 1, 0), (0, 1, 0))
# The sky above the far side of the stadium, in that view.
SKY_BEYOND_BACK_STRAIGHT = (-20, 5, 0)
TRACK_POINT_BACK_STRAIGHT = (-4.5, -0.015, 4)
# The driver view at the start: from car2 at (5, 0, 0), eye height 0.8,
# looking 1.5 ahead (-z) at the ride height 0.1.
DRIVER_START_VIEW = ((5, 0.8, 0), (5, 0.1, -1.5), (0, 1, 0))

# The driver view's speed readout: yellow bitmap digits 16 pixels wide,
# drawn from the raster position (0, 1, -8) of the identity view, which lands
# at x 150, y 182.48 of the 300 x 300 window, with x origins 135, 120, 105
# and y origin -90: the bitmaps start at x 15, 30, 45 and y 272 (from the
# bottom). With the unpack alignment of 4 the drawn rows are the glyph's
# stored rows 0, 2, 4, 6, 8 and 10; a row's bit 15 is its leftmost pixel.
READOUT_DIGIT_X = (15, 30, 45)
READOUT_BOTTOM_Y = 272
GLYPH_WIDTH = 16
# The font, each glyph's twelve stored rows, bottom row first.
DIGIT_FONT = {
    0: (0x0FF0, 0x0FF0, 0x0C30, 0x0C30, 0x0C30, 0x0C30, 0x0C30, 0x0C30, 0x0C30, 0x0C30, 0x0FF0,
        0x0FF0),
    1: (0x0180,) * 12,
    2: (0x0FF0, 0x0FF0, 0x0C00, 0x0C00, 0x0FF0, 0x0FF0, 0x0030, 0x0030, 0x0030, 0x0030, 0x0FF0,
        0x0FF0),
    3: (0x0FF0, 0x0FF0, 0x0030, 0x0030, 0x0030, 0x03F0, 0x03F0, 0x0030, 0x0030, 0x0030, 0x0FF0,
        0x0FF0),
    4: (0x0030, 0x0030, 0x0030, 0x0030, 0x0030, 0x0FF0, 0x0FF0, 0x0C30, 0x0C30, 0x0C30, 0x0C30,
        0x0C30),
    5: (0x0FF0, 0x0FF0, 0x0030, 0x0030, 0x0030, 0x0030, 0x0FF0, 0x0FF0, 0x0C00, 0x0C00, 0x0FF0,
        0x0FF0),
    6: (0x0FF0, 0x0FF0, 0x0C30, 0x0C30, 0x0C30, 0x0FF0, 0x0FF0, 0x0C00, 0x0C00, 0x0C00, 0x0FF0,
        0x0FF0),
    7: (0x0030, 0x0030, 0x0030, 0x0030, 0x0030, 0x0030, 0x0030, 0x0030, 0x0030, 0x0030, 0x0FF0,
        0x0FF0),
    8: (0x0FF0, 0x0FF0, 0x0C30, 0x0C30, 0x0C30, 0x0FF0, 0x0FF0, 0x0C30, 0x0C30, 0x0C30, 0x0FF0,
        0x0FF0),
    9: (0x0030, 0x0030, 0x0030, 0x0030, 0x0030, 0x0FF0, 0x0FF0, 0x0C30, 0x0C30, 0x0C30, 0x0FF0,
        0x0FF0),
}
DRAWN_GLYPH_ROWS = {digit: rows[0::2] for digit, rows in DIGIT_FONT.items()}

# Colours of the floor and the background while fog and reflections are off:
# the track is grey (0.5, 0.5, 0.5) at alpha 0.5 over the black background.
BLACK = (0, 0, 0)
TRACK_OVER_BLACK = 0.25 * 255
# The clear colour while fog is on.
FOG_GREY = 0.5 * 255
CHANNEL_TOLERANCE = 2

# Beyond the ground's -x edge (x = -7) nothing is drawn; the ground reaches
# x = 11 on the other side, so in the top view, +x at the top, the bottom
# rows show background where the top rows show ground.
BACKGROUND_POINTS = [(-9, 0, -12), (-9, 0, 0), (-9, 0, 12)]
GROUND_BEYOND_STANDS = (9.5, -0.03, 0)
# On the +x straight, clear of the cars, the banner and the strip.
TRACK_POINT_TOP_VIEW = (4.5, -0.015, 5)
TRACK_POINT_AHEAD = (5, -0.015, -5)


# Fifteen steering events of 6 degrees turn car2 a quarter turn; the driver
# view then aims 1.5 ahead of it, at the ride height 0.1. To the right it
# looks towards +x, over the start straight's outer edge (x = 6) at the
# ground; to the left towards -x, over its inner edge (x = 3) at the infield.
QUARTER_TURN_EVENTS = 15
DRIVER_VIEW_TURNED_RIGHT = ((5, 0.8, 0), (6.5, 0.1, 0), (0, 1, 0))
DRIVER_VIEW_TURNED_LEFT = ((5, 0.8, 0), (3.5, 0.1, 0), (0, 1, 0))
GROUND_OUTSIDE_STRAIGHT = (6.5, -0.03, 0)
INFIELD_GROUND = (2.5, -0.03, 0)
# The lit ground is green (0.1, 0.6, 0.2); anything grey, the track included,
# is far from it.
GREEN_MARGIN = 50


# Side by side, Driver View stands to the right of the main window, centred in
# the main window's height: rows 50 to 349 of the 400.
BOTH_SIZE = (900, 400)
DRIVER_TOP_IN_BOTH = 50

# Lossy frames differ from the drawn ones by a few levels on average; two
# frames a few ticks apart, seen from the low camera F4, by far more.
MEAN_LOSS = 3.0
NEIGHBOUR_MARGIN = 2.0


def run_snapshot(*args, env=None, cwd=None):
    return subprocess.run([SNAPSHOT] + [str(a) for a in args], capture_output=True, text=True,
                          timeout=60, env=env, cwd=cwd)


def read_readout(picture):
    """The three digits of the speed readout, as a string; '?' for a digit
    whose lit pixels match no glyph."""
    height = picture.size[1]
    text = ""
    for left in READOUT_DIGIT_X:
        rows = []
        for drawn_row in range(len(DRAWN_GLYPH_ROWS[0])):
            row = height - 1 - (READOUT_BOTTOM_Y + drawn_row)
            bits = 0
            for column in range(GLYPH_WIDTH):
                r, g, b = picture.getpixel((left + column, row))
                if r > 128 and g > 128 and b < 128:
                    bits |= 1 << (GLYPH_WIDTH - 1 - column)
            rows.append(bits)
        matches = [d for d, glyph in DRAWN_GLYPH_ROWS.items() if tuple(rows) == glyph]
        text += str(matches[0]) if matches else "?"
    return text


def picture_point(view, size, point):
    """Column and row (from the top) of a world point in a PNG of a window
    of `size` that looks through `view` = (eye, center, up)."""
    return e2e.image_pixel(point, view, size)


class Pictures(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def snapshot(self, name, *args):
        """Runs the tool from the temporary folder with a relative output name
        and the pictures folder given, and opens what it wrote."""
        result = run_snapshot("--pictures", PICTURES, *args, name, cwd=self.folder.name)
        self.assertEqual(result.returncode, 0, result.stderr)
        return Image.open(os.path.join(self.folder.name, name)).convert("RGB")

    def assert_grey(self, pixel, level, where):
        for channel in pixel:
            self.assertLessEqual(abs(channel - level), CHANNEL_TOLERANCE, (pixel, where))

    def test_start_top_view_background_track_and_ground(self):
        picture = self.snapshot("top.png")
        self.assertEqual(picture.size, MAIN_SIZE)
        for point in BACKGROUND_POINTS:
            self.assertEqual(picture.getpixel(picture_point(TOP_VIEW, MAIN_SIZE, point)), BLACK,
                             point)
        self.assertNotEqual(
            picture.getpixel(picture_point(TOP_VIEW, MAIN_SIZE, GROUND_BEYOND_STANDS)), BLACK)
        self.assert_grey(picture.getpixel(picture_point(TOP_VIEW, MAIN_SIZE, TRACK_POINT_TOP_VIEW)),
                         TRACK_OVER_BLACK, TRACK_POINT_TOP_VIEW)

    def test_camera_key_f3_looks_across_the_oval(self):
        picture = self.snapshot("f3.png", "--camera", "F3")
        sky = picture_point(F3_VIEW, MAIN_SIZE, SKY_BEYOND_BACK_STRAIGHT)
        self.assertEqual(picture.getpixel(sky), BLACK)
        track = picture_point(F3_VIEW, MAIN_SIZE, TRACK_POINT_BACK_STRAIGHT)
        self.assert_grey(picture.getpixel(track), TRACK_OVER_BLACK, TRACK_POINT_BACK_STRAIGHT)

    def test_fog_greys_the_background_from_the_next_frame(self):
        # The fog set-up chooses the clear colour for the window's next frame,
        # so the first frame still clears to black; after one tick the main
        # window has drawn once before the picture.
        for ticks, expected in ((0, None), (1, FOG_GREY)):
            with self.subTest(ticks=ticks):
                picture = self.snapshot("fog.png", "--fog", "--ticks", ticks)
                for point in BACKGROUND_POINTS:
                    pixel = picture.getpixel(picture_point(TOP_VIEW, MAIN_SIZE, point))
                    if expected is None:
                        self.assertEqual(pixel, BLACK, point)
                    else:
                        self.assert_grey(pixel, expected, point)

    def test_driver_view_looks_down_the_start_straight(self):
        picture = self.snapshot("driver.png", "--window", "driver")
        self.assertEqual(picture.size, DRIVER_SIZE)
        point = picture_point(DRIVER_START_VIEW, DRIVER_SIZE, TRACK_POINT_AHEAD)
        self.assert_grey(picture.getpixel(point), TRACK_OVER_BLACK, TRACK_POINT_AHEAD)
        # Straight ahead, just above the horizon, the view passes over the
        # far end of the oval and under the banner: background only.
        self.assertEqual(picture.getpixel((DRIVER_SIZE[0] // 2, 2)), BLACK)


    def test_steering_turns_the_driver_view(self):
        cases = [(QUARTER_TURN_EVENTS, DRIVER_VIEW_TURNED_RIGHT, GROUND_OUTSIDE_STRAIGHT),
                 (-QUARTER_TURN_EVENTS, DRIVER_VIEW_TURNED_LEFT, INFIELD_GROUND)]
        for events, view, ground in cases:
            with self.subTest(events=events):
                # Only a moving car steers: one A press first.
                picture = self.snapshot("turned.png", "--window", "driver", "--speed-up", 1,
                                        "--steer", events)
                r, g, b = picture.getpixel(picture_point(view, DRIVER_SIZE, ground))
                self.assertGreater(g, r + GREEN_MARGIN, (r, g, b))
                self.assertGreater(g, b + GREEN_MARGIN, (r, g, b))

    def test_speed_presses_show_in_the_readout(self):
        # n = speed x 1000 / 3.6, truncated: one A press 8, thirteen 108.
        for presses, readout in ((0, "000"), (1, "008"), (13, "108")):
            with self.subTest(presses=presses):
                picture = self.snapshot("speed.png", "--window", "driver", "--speed-up", presses)
                self.assertEqual(read_readout(picture), readout)


def mean_difference(a, b):
    """Mean absolute difference of two RGB pictures, over pixels and channels."""
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3


class Clips(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def make(self, name, *args):
        result = run_snapshot("--pictures", PICTURES, *args, name, cwd=self.folder.name)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result, os.path.join(self.folder.name, name)

    def still(self, *args):
        _, path = self.make("still.png", *args)
        return Image.open(path).convert("RGB")

    def frames(self, path):
        """Each frame of an animated picture, whole, with its delay."""
        clip = Image.open(path)
        frames = []
        for index in range(clip.n_frames):
            clip.seek(index)
            clip.load()
            frames.append((clip.convert("RGB"), clip.info["duration"]))
        return clip, frames

    def test_frames_size_delays_and_progress(self):
        # 4 frames 3 ticks apart at 50 ticks a second: 60 ms each.
        cases = [(("--window", "main"), MAIN_SIZE), (("--window", "driver"), DRIVER_SIZE),
                 (("--window", "both"), BOTH_SIZE)]
        for window, size in cases:
            with self.subTest(window=window):
                result, path = self.make("clip.webp", *window, "--frames", 4, "--every", 3,
                                         "--rate", 50)
                clip, frames = self.frames(path)
                self.assertEqual(clip.format, "WEBP")
                self.assertEqual(clip.size, size)
                self.assertEqual([delay for _, delay in frames], [60] * 4)
                self.assertEqual(clip.info.get("loop"), 0)
                self.assertIn("frame 4 of 4 (tick 9)", result.stderr)

    def test_rounded_delays_add_up_to_the_true_length(self):
        # At the default 33 ticks a second, frame i starts at round(i x 1000 / 33)
        # ms: 0, 30, 61, 91, and the clip ends at 121.
        _, path = self.make("clip.webp", "--frames", 4)
        _, frames = self.frames(path)
        self.assertEqual([delay for _, delay in frames], [30, 31, 30, 30])

    def test_frames_are_the_stills_of_their_ticks(self):
        # The first frame follows --ticks, the others come --every ticks later.
        options = ("--camera", "F4", "--textures", "--fog", "--reflections", "--shadows")
        _, path = self.make("clip.webp", *options, "--ticks", 6, "--frames", 3, "--every", 4)
        _, frames = self.frames(path)
        stills = [self.still(*options, "--ticks", ticks) for ticks in (6, 10, 14)]
        for index, (frame, _) in enumerate(frames):
            with self.subTest(frame=index):
                own = mean_difference(frame, stills[index])
                self.assertLess(own, MEAN_LOSS)
                for other, still in enumerate(stills):
                    if other != index:
                        self.assertGreater(mean_difference(frame, still), own + NEIGHBOUR_MARGIN,
                                           other)

    def test_both_windows_side_by_side(self):
        _, path = self.make("clip.webp", "--window", "both", "--speed-up", 3, "--ticks", 4,
                            "--frames", 1)
        _, [(frame, _)] = self.frames(path)
        main = self.still("--speed-up", 3, "--ticks", 4)
        driver = self.still("--window", "driver", "--speed-up", 3, "--ticks", 4)
        width, height = MAIN_SIZE
        self.assertLess(mean_difference(frame.crop((0, 0, width, height)), main), MEAN_LOSS)
        right = frame.crop((width, DRIVER_TOP_IN_BOTH, BOTH_SIZE[0],
                            DRIVER_TOP_IN_BOTH + DRIVER_SIZE[1]))
        self.assertLess(mean_difference(right, driver), MEAN_LOSS)
        # Above and below Driver View, black.
        for band in ((width, 0, BOTH_SIZE[0], DRIVER_TOP_IN_BOTH),
                     (width, DRIVER_TOP_IN_BOTH + DRIVER_SIZE[1], BOTH_SIZE[0], BOTH_SIZE[1])):
            self.assertLess(max(ImageStat.Stat(frame.crop(band)).mean), CHANNEL_TOLERANCE, band)

    def test_inputs_at_later_ticks(self):
        # Frames at ticks 2 and 5. An input at a tick comes before that
        # tick's frames: F3 pressed at tick 5 cuts from the top view to the
        # view across the oval, R at 5 brings back the top view. Fog chosen
        # at tick 3 greys the background from the main window's next frame,
        # tick 4 on.
        cases = [
            (("--at", "5:camera=F3"), [TOP_VIEW, F3_VIEW], [BLACK, BLACK]),
            (("--at", "3:fog"), [TOP_VIEW, TOP_VIEW], [BLACK, FOG_GREY]),
            (("--camera", "F3", "--at", "5:reset"), [F3_VIEW, TOP_VIEW], [BLACK, BLACK]),
        ]
        for inputs, views, backgrounds in cases:
            with self.subTest(inputs=inputs):
                _, path = self.make("clip.webp", *inputs, "--ticks", 2, "--frames", 2, "--every",
                                    3)
                _, frames = self.frames(path)
                for (frame, _), view, background in zip(frames, views, backgrounds):
                    if view == TOP_VIEW:
                        point = picture_point(view, MAIN_SIZE, BACKGROUND_POINTS[1])
                    else:
                        point = picture_point(view, MAIN_SIZE, SKY_BEYOND_BACK_STRAIGHT)
                    pixel = frame.getpixel(point)
                    if background == BLACK:
                        for channel in pixel:
                            self.assertLessEqual(channel, 2 * CHANNEL_TOLERANCE, (view, pixel))
                    else:
                        for channel in pixel:
                            self.assertLessEqual(abs(channel - background), 2 * CHANNEL_TOLERANCE,
                                                 (view, pixel))


class CommandLine(unittest.TestCase):
    def assert_one_line(self, text):
        self.assertEqual(len(text.splitlines()), 1, text)

    def test_help_explains_the_options(self):
        result = run_snapshot("--help")
        self.assertEqual(result.returncode, 0)
        self.assertIn("Usage: snapshot", result.stdout)
        for option in ("--window", "--ticks", "--seed", "--camera", "--fog", "--steer"):
            self.assertIn(option, result.stdout)

    def test_bad_command_lines_exit_2_with_one_line(self):
        cases = [
            (["--bogus", "x.png"], "unknown option '--bogus'"),
            (["--camera", "F13", "x.png"], "unknown camera key 'F13'"),
            (["--ticks", "-1", "x.png"], "--ticks needs a whole number"),
            (["--window", "side", "x.png"], "--window is main, driver or both"),
            (["--frames", "0", "x.webp"], "--frames needs a whole number from 1"),
            (["--frames", "x.webp"], "--frames needs a whole number from 1"),
            (["--frames", "3", "--every", "0", "x.webp"], "--every needs a whole number"),
            (["--frames", "3", "--every", "-2", "x.webp"], "--every needs a whole number"),
            (["--every", "2", "x.webp"], "--every is for clips"),
            (["x.webp"], "is a clip: give --frames"),
            (["--frames", "3", "x.png"], "a clip is written as animated WebP"),
            (["--frames", "3", "--at", "1:jump", "x.webp"], "unknown action 'jump'"),
            (["--fog"], "no output file"),
            (["--ticks"], "--ticks needs a value"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = run_snapshot(*args)
                self.assertEqual(result.returncode, 2)
                self.assertIn(message, result.stderr)
                self.assert_one_line(result.stderr)

    def test_without_a_display_it_says_so_and_fails(self):
        with tempfile.TemporaryDirectory() as folder:
            output = os.path.join(folder, "none.png")
            for display, message in ((None, "no X display"), (":4711", "cannot open the X display")):
                with self.subTest(display=display):
                    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
                    if display is not None:
                        env["DISPLAY"] = display
                    result = run_snapshot(output, env=env)
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(message, result.stderr)
                    self.assert_one_line(result.stderr)
                    self.assertFalse(os.path.exists(output))


class Output(unittest.TestCase):
    """The output is written whole or not at all, and one that cannot be
    written is refused before anything is drawn."""

    def folder(self):
        folder = tempfile.TemporaryDirectory(prefix="snapshot-output-")
        self.addCleanup(folder.cleanup)
        return folder.name

    def mounted(self, folder, size, read_only=False):
        stack = contextlib.ExitStack()
        self.addCleanup(stack.close)
        if stack.enter_context(e2e.tiny_file_system(folder, size, read_only)) is None:
            self.skipTest("cannot mount a tmpfs here")

    def assert_refused(self, output, reason, *args):
        # A clip of 30 frames: had its frames been drawn, the progress line
        # would count them.
        result = run_snapshot("--frames", "30", *(list(args) + [output]), cwd=PICTURES)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, "snapshot: cannot write '%s': %s\n" % (output, reason))

    def test_an_output_that_cannot_be_written_is_refused_before_drawing(self):
        folder = self.folder()
        os.mkdir(os.path.join(folder, "a-folder.webp"))
        os.mkfifo(os.path.join(folder, "fifo.webp"))
        for name, reason in (("missing/clip.webp", "No such file or directory"),
                             ("a-folder.webp", "not a regular file"),
                             ("fifo.webp", "not a regular file")):
            with self.subTest(name=name):
                self.assert_refused(os.path.join(folder, name), reason)
        self.assertEqual(sorted(os.listdir(folder)), ["a-folder.webp", "fifo.webp"])
        read_only = os.path.join(folder, "read-only")
        os.mkdir(read_only)
        self.mounted(read_only, "1m", read_only=True)
        self.assert_refused(os.path.join(read_only, "clip.webp"), "Read-only file system")
        self.assertEqual(os.listdir(read_only), [])

    def test_a_full_disk_leaves_nothing_behind_and_the_old_file_whole(self):
        folder = self.folder()
        self.mounted(folder, "8k")
        old = b"an older picture"
        for args, name in (([], "still.png"), (["--frames", "2"], "clip.webp")):
            with self.subTest(name=name):
                output = os.path.join(folder, name)
                with open(output, "wb") as f:
                    f.write(old)
                result = run_snapshot("--textures", *(args + [output]), cwd=PICTURES)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.splitlines()[-1],
                                 "snapshot: cannot write '%s': No space left on device" % output)
                self.assertEqual(os.listdir(folder), [name])
                with open(output, "rb") as f:
                    self.assertEqual(f.read(), old)
                os.remove(output)

    def test_a_written_picture_replaces_the_old_one_and_leaves_nothing_else(self):
        folder = self.folder()
        output = os.path.join(folder, "still.png")
        with open(output, "wb") as f:
            f.write(b"an older picture")
        os.chmod(output, 0o600)
        result = run_snapshot(output, cwd=PICTURES)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(os.listdir(folder), ["still.png"])
        with Image.open(output) as picture:
            self.assertEqual(picture.size, MAIN_SIZE)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: %s PATH_TO_SNAPSHOT PICTURES_DIR [unittest args]" % sys.argv[0])
    SNAPSHOT, PICTURES = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    del sys.argv[1:3]
    unittest.main(verbosity=2)
