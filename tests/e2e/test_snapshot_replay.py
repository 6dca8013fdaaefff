"""snapshot --replay: the frame of tick N of a recorded race. A log that holds
the same inputs as the tool's own options gives the same picture, for either
window and any camera; a log that ends before tick N, or options that would
set up a race beside the log, are refused.

Run as: python3 test_snapshot_replay.py PATH_TO_SNAPSHOT PICTURES_DIR, on a
private Xvfb (scripts/with_xvfb.sh).
"""

import concurrent.futures
import os
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

SNAPSHOT = None
PICTURES = None

# Reflections and shadows on (menu 9 and 10, in the menu's order), three
# presses of A, two drag events to the right: what the options below do
# before the first frame.
LOG = ("dravelle-replay 1\nseed 5\n"
       "0 reshape driver 300 300\n0 reshape main 600 400\n"
       "0 menu 9\n0 menu 10\n0 key 97\n0 key 97\n0 key 97\n0 motion 1 0\n0 motion 2 0\n"
       "45 tick\n")
# Lossy frames differ from the drawn ones by a few levels on average.
CLIP_LOSS = 3.0
OPTIONS = ["--seed", "5", "--reflections", "--shadows", "--speed-up", "3", "--steer", "2"]


# Three ways a recorded race ends after tick 40: Esc after that tick's
# frames, Exit Program before them, and the file's end. Tick 40 of each is the
# same race as three presses of nothing but one A, run 40 ticks.
ENDING_HEAD = ("dravelle-replay 1\nseed 5\n"
               "0 reshape driver 300 300\n0 reshape main 600 400\n0 key 97\n")
ENDINGS = [
    ("Esc", "40 frame driver\n40 frame main\n40 key 27\n40 tick\n"),
    ("Exit Program", "40 menu 5\n40 tick\n"),
    ("the end of the file", "40 tick\n"),
]
ENDING_OPTIONS = ["--seed", "5", "--speed-up", "1", "--window", "both"]

# Race files no recording holds, each with the tick to draw: the tool draws
# them and never dies of a signal, whatever the file holds.
ODD_LOGS = [
    ("Esc before any frame", "0 key 27\n0 tick\n", "0"),
    ("Exit Program at the start", "0 menu 5\n5 tick\n", "0"),
    ("no event at all", "", "0"),
    ("inputs after Esc", "2 key 27\n2 key 97\n2 motion 5 5\n2 menu 9\n9 tick\n", "2"),
    ("no window ever draws", "0 frames\n9 tick\n", "5"),
    ("a window drawn twice in a tick",
     "3 frame main\n3 frame main\n3 frame driver\n9 tick\n", "3"),
    ("four frames in a tick", "3 frame main\n" * 4 + "9 tick\n", "3"),
    ("every menu value but Exit Program",
     "".join("1 menu %d\n" % v for v in range(13) if v != 5) + "9 tick\n", "4"),
    ("every key but Esc", "".join("1 key %d\n" % k for k in range(256) if k != 27) + "9 tick\n",
     "4"),
    ("every special key code", "".join("1 special %d\n" % k for k in range(256)) + "9 tick\n",
     "4"),
    ("sizes and motions at their limits",
     "1 reshape main 16384 16384\n1 reshape driver 1 1\n1 key 97\n"
     "1 motion 1000000 -1000000\n1 motion -1000000 1000000\n9 tick\n", "4"),
    ("a long quiet stretch", "999999999999999 tick\n", "3"),
]
HERE = os.path.dirname(os.path.abspath(__file__))
SEEDS = os.path.join(HERE, "..", "fuzz", "race_log_seeds")
# Runs side by side each get an X server of their own: on a shared one
# without a window manager, windows that cover each other wait to be exposed.
WITH_XVFB = os.path.join(HERE, "..", "..", "scripts", "with_xvfb.sh")


def snapshot(*args, timeout=120):
    return subprocess.run([SNAPSHOT] + list(args), cwd=PICTURES, capture_output=True, text=True,
                          timeout=timeout, stdin=subprocess.DEVNULL)


def snapshots_side_by_side(runs):
    """Runs snapshot once for each list of arguments, four at a time."""
    def run(args):
        return subprocess.run([WITH_XVFB, SNAPSHOT] + list(args), cwd=PICTURES,
                              capture_output=True, text=True, timeout=120,
                              stdin=subprocess.DEVNULL)
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        return list(pool.map(run, runs))


def read_picture(path):
    with Image.open(path) as image:
        return image.convert("RGB").tobytes()


def read_clip(path):
    frames = []
    with Image.open(path) as clip:
        for index in range(clip.n_frames):
            clip.seek(index)
            frames.append(clip.convert("RGB").tobytes())
    return frames


class SnapshotReplayTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="snapshot-replay-")
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.log = os.path.join(self.folder, "race.log")
        with open(self.log, "w") as f:
            f.write(LOG)

    def picture(self, name, *args):
        path = os.path.join(self.folder, name)
        result = snapshot(*(list(args) + [path]))
        self.assertEqual(result.returncode, 0, result.stderr)
        return read_picture(path)

    def test_a_logged_race_draws_as_the_same_race_set_up_by_options(self):
        cases = [
            ([], "40"),
            (["--window", "driver"], "40"),
            (["--camera", "F4"], "45"),
            (["--camera", "0", "--camera", "Down", "--window", "driver"], "12"),
            ([], "0"),
        ]
        for extra, ticks in cases:
            with self.subTest(extra=extra, ticks=ticks):
                replayed = self.picture("replayed.png", "--replay", self.log, "--ticks", ticks,
                                        *extra)
                direct = self.picture("direct.png", *(OPTIONS + ["--ticks", ticks] + extra))
                self.assertEqual(replayed, direct)

    def clip_frames(self, name, *args):
        path = os.path.join(self.folder, name)
        result = snapshot(*(list(args) + [path]))
        self.assertEqual(result.returncode, 0, result.stderr)
        return read_clip(path)

    def test_a_clip_of_a_logged_race_is_the_clip_of_the_same_race(self):
        # Frames at ticks 10, 15, 20 and 25; a cut to F4 at tick 15 and to the
        # camera riding over car2 at 20, before those ticks' frames.
        clip = ["--ticks", "10", "--frames", "4", "--every", "5", "--at", "15:camera=F4",
                "--at", "20:camera=0"]
        for window in ("main", "both"):
            with self.subTest(window=window):
                replayed = self.clip_frames("replayed.webp", "--replay", self.log, "--window",
                                            window, *clip)
                direct = self.clip_frames("direct.webp", *(OPTIONS + ["--window", window] + clip))
                self.assertEqual(len(replayed), 4)
                self.assertEqual(replayed, direct)
        # The recorded race alone decides the race: --at gives it cameras only.
        result = snapshot("--replay", self.log, *clip, "--at", "12:speed-up=1", "out.webp")
        self.assertEqual(result.returncode, 2)
        self.assertIn("--at gives it cameras only", result.stderr)

    def test_a_window_that_draws_no_frame_shows_its_last(self):
        # From tick 20 on, only the main window draws: a clip of Driver View
        # at ticks 15 and 25 shows its frame of tick 19 the second time.
        with open(self.log, "w") as f:
            f.write(LOG.replace("45 tick\n", "20 frames main\n45 tick\n"))
        frames = self.clip_frames("clip.webp", "--replay", self.log, "--window", "driver",
                                  "--ticks", "15", "--frames", "2", "--every", "10")
        stills = [self.picture("still.png", "--replay", self.log, "--window", "driver",
                               "--ticks", ticks) for ticks in ("15", "19")]
        # Two different frames: the encoder would fold a repeated one into
        # the one before.
        self.assertEqual(len(frames), 2)

        def mean_difference(a, b):
            return sum(abs(x - y) for x, y in zip(a, b)) / len(a)

        for frame, own in zip(frames, stills):
            other = stills[1] if own is stills[0] else stills[0]
            self.assertLess(mean_difference(frame, own), CLIP_LOSS)
            self.assertGreater(mean_difference(frame, other),
                               mean_difference(frame, own) + CLIP_LOSS)

    def write_log(self, text):
        with open(self.log, "w") as f:
            f.write(text)

    def test_the_last_tick_is_drawn_however_the_race_ends(self):
        clip = ["--ticks", "30", "--frames", "3", "--every", "5"]
        # Each ending's still and clip of both windows, and a tick past it in
        # one window, four runs at a time.
        runs = [ENDING_OPTIONS + ["--ticks", "40", "direct.png"],
                ENDING_OPTIONS + clip + ["direct.webp"]]
        for index, ((_, lines), window) in enumerate(zip(ENDINGS, ("both", "main", "driver"))):
            log = os.path.join(self.folder, "ending%d.log" % index)
            with open(log, "w") as f:
                f.write(ENDING_HEAD + lines)
            runs += [["--replay", log, "--window", "both", "--ticks", "40", "still%d.png" % index],
                     ["--replay", log, "--window", "both"] + clip + ["clip%d.webp" % index],
                     ["--replay", log, "--window", window, "--ticks", "41", "out%d.png" % index]]
        for run in runs:
            run[-1] = os.path.join(self.folder, run[-1])
        results = snapshots_side_by_side(runs)
        for result in results[:2]:
            self.assertEqual(result.returncode, 0, result.stderr)
        still = read_picture(runs[0][-1])
        direct_clip = read_clip(runs[1][-1])
        for index, (ending, _) in enumerate(ENDINGS):
            with self.subTest(ending=ending):
                drawn, clipped, past = results[2 + 3 * index:5 + 3 * index]
                self.assertEqual(drawn.returncode, 0, drawn.stderr)
                self.assertEqual(read_picture(runs[2 + 3 * index][-1]), still)
                self.assertEqual(clipped.returncode, 0, clipped.stderr)
                self.assertEqual(read_clip(runs[3 + 3 * index][-1]), direct_clip)
                self.assertEqual((past.returncode, past.stderr),
                                 (2, "snapshot: the recorded race ends after tick 40, "
                                     "before tick 41\n"))

    def test_any_race_file_is_drawn_without_a_crash(self):
        cases = list(ODD_LOGS)
        for name in sorted(os.listdir(SEEDS)):
            with open(os.path.join(SEEDS, name)) as f:
                text = f.read()
            cases.append((name, text.split("\n", 2)[2], "0"))
        # Each file once, the windows and the still or clip taken in turn;
        # four at a time, each on an X server of its own.
        ways = [["--window", "both"], ["--window", "main"],
                ["--window", "driver", "--frames", "1"], ["--window", "both", "--frames", "1"]]
        runs = []
        for index, (name, lines, ticks) in enumerate(cases):
            way = ways[index % len(ways)]
            log = os.path.join(self.folder, "odd%d.log" % index)
            with open(log, "w") as f:
                f.write("dravelle-replay 1\nseed 3\n" + lines)
            out = os.path.join(self.folder, "odd%d.%s" % (index, "webp" if "--frames" in way
                                                             else "png"))
            runs.append((name, way, out, ["--replay", log, "--ticks", ticks] + way + [out]))
        results = snapshots_side_by_side([run[3] for run in runs])
        for (name, way, out, _), result in zip(runs, results):
            with self.subTest(log=name, way=way):
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertGreater(os.path.getsize(out), 0)

    def test_a_tick_past_the_end_of_the_log_is_refused(self):
        result = snapshot("--replay", self.log, "--ticks", "46", "out.png")
        self.assertEqual(result.returncode, 2)
        self.assertIn("ends after tick 45, before tick 46", result.stderr)

    def test_options_that_set_up_a_race_do_not_go_with_a_replay(self):
        for option in (["--fog"], ["--seed", "3"], ["--speed-up", "1"], ["--textures"]):
            with self.subTest(option=option):
                result = snapshot("--replay", self.log, *option, "out.png")
                self.assertEqual(result.returncode, 2)
                self.assertIn("--replay takes the race from its file", result.stderr)

    def test_a_replay_that_cannot_be_read_is_refused_at_once_with_status_2(self):
        fifo = os.path.join(self.folder, "fifo")
        os.mkfifo(fifo)
        missing = os.path.join(self.folder, "missing.log")
        cases = [(fifo, "not a regular file"), ("/dev/zero", "not a regular file"),
                 (self.folder, "not a regular file"), (missing, "No such file or directory")]
        for path, reason in cases:
            with self.subTest(path=path):
                out = os.path.join(self.folder, "out.png")
                result = snapshot("--replay", path, out, timeout=10)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr,
                                 "dravelle: cannot read the replay '%s': %s\n" % (path, reason))
                self.assertFalse(os.path.exists(out))
        # --help says so.
        usage = snapshot("--help").stdout
        self.assertRegex(" ".join(usage.split()), r"Exit status: .*2 for a bad command line or a "
                         r"replay file that cannot be used")

    def test_window_sizes_and_frames_beyond_the_bounds_are_refused_at_their_line(self):
        sizes = "reshape takes driver or main, a width and a height from 1 to 16384"
        cases = [
            ("0 reshape main 65535 65535\n", 3, sizes),
            ("0 reshape driver 0 0\n", 3, sizes),
            ("0 frame main\n" * 2000, 7, "more than 4 frames in tick 0"),
            ("3 frame main\n3 frame driver\n" * 1000, 7, "more than 4 frames in tick 3"),
        ]
        for body, line, reason in cases:
            with self.subTest(body=body[:30]):
                with open(self.log, "w") as f:
                    f.write("dravelle-replay 1\nseed 5\n" + body + "45 tick\n")
                result = snapshot("--replay", self.log, "--ticks", "3", "out.png", timeout=20)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr, "%s:%d: %s\n" % (self.log, line, reason))

    def test_a_malformed_log_is_refused_with_its_line(self):
        with open(self.log, "a") as f:
            f.write("44 key 97\n")
        result = snapshot("--replay", self.log, "--ticks", "3", "out.png")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr, "%s:13: ticks go backwards: 44 after 45\n" % self.log)


if __name__ == "__main__":
    SNAPSHOT, PICTURES = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    del sys.argv[1:3]
    unittest.main(verbosity=2)
