"""Record a race driven through the X server, then replay it: the replay
prints the recorded debug lines byte for byte, every time, also while the
user presses keys, drags the mouse and uses the menu during it. The race
includes a stretch with Driver View hidden, when only the main window draws. A recording
killed mid-race is whole up to its last tick; a malformed replay file is
refused before any window opens. Files that could be turned against the
demo (FIFOs, devices, a full disk, a file-size limit, a second recorder, a
recording removed under it, an old file recorded over) are refused or
handled with one line, and what is left on disk replays."""

import contextlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import dravelle_e2e as e2e

# car2 turned to face -x (see test_crash.py): one step right, sixteen left.
TURN_LEFT_90 = [400, 399] + list(range(398, 382, -1))
# car2 stopped with its centre here stands in car1's lane and is hit.
PARK_BELOW_X = 4.45
CRASH_ATTEMPTS = 3
REPLAY_TIMEOUT = 150
RESIZED = (500, 300)
# The private Xvfb's screen (scripts/with_xvfb.sh), and a peak of resident
# memory that a window drawn at 8192 x 8192 (256 MB a buffer) passes.
SCREEN = (1280, 1024)
PEAK_KB = 700 * 1024
# Where the recording quit, the replay stops there; where the file just ends,
# the race goes on live.
STOPS = ", where its recording quit; the race stops there (Esc quits)"
GOES_ON = "; the race goes on live"
ENDED_RE = re.compile(r"^dravelle: the replay '.*' ended after tick (\d+)(%s|%s)$"
                      % (re.escape(STOPS), re.escape(GOES_ON)), re.M)


def log_ticks(path):
    """The ticks a log says its race ran: the stamp of its last line."""
    with open(path) as f:
        return int(f.read().splitlines()[-1].split()[0])


def camera_keys_log(lines, per_tick):
    """A race of `lines` camera key presses (1 and 2, which change no race),
    `per_tick` of them before each tick, ending a tick after the last."""
    body = "".join("%d key %d\n" % (i // per_tick, 49 + i % 2) for i in range(lines))
    return "dravelle-replay 1\nseed 12\n%s%d tick\n" % (body, lines // per_tick + 1)


def wait_replay_end(program):
    """The line saying where the replay ended, once the program prints it."""
    return e2e.wait_until(lambda: ENDED_RE.search(program.stderr_text()), REPLAY_TIMEOUT,
                          "the end of the replay")


def stdout_bytes(program):
    with open(program.stdout_path, "rb") as f:
        return f.read()


class ReplayTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory(prefix="dravelle-replay-")
        cls.log = os.path.join(cls.dir.name, "race.log")
        cls.recorded = cls.record_session(cls.log)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    # -- the recorded session ----------------------------------------------

    @classmethod
    def crash(cls, program):
        """From R: car2 turns across the start straight, stops in car1's
        lane and waits for car1 to come round and hit it."""
        for _ in range(CRASH_ATTEMPTS):
            mark = program.mark()
            program.keys("r")
            program.wait_car1_ahead(mark)
            program.keys("a")
            program.drag(TURN_LEFT_90)
            program.wait_blocks(
                lambda b: any(x.kind == "corners" and e2e.centre(x.c2x) < PARK_BELOW_X
                              for x in b), mark, what="car2 in car1's lane")
            program.keys("z")
            try:
                program.wait_blocks(lambda b: any(x.kind == "tick" and x.collision for x in b),
                                    mark, timeout=30, what="COLLISION")
                return
            except AssertionError:
                continue
        raise AssertionError("no crash in %d attempts" % CRASH_ATTEMPTS)

    @classmethod
    def record_session(cls, log):
        """Drives a race with the menu, the cameras, speed, steering, a crash
        and R, debug mode on for part of it; returns what it printed."""
        program = e2e.Dravelle(args=["--record", log])
        try:
            program.wait_windows()
            program.keys("4", "F4")
            program.choose(e2e.MENU_SHADOWS)
            program.choose(e2e.MENU_REFLECTIONS)
            program.enable_debug()
            cls.crash(program)
            # Driver View hidden for a while: only the main window draws, and
            # car1's swerve steps half as often.
            e2e.xdotool("windowunmap", "--sync", program.driver_window)
            time.sleep(0.4)
            e2e.xdotool("windowmap", "--sync", program.driver_window)
            program.keys("a")  # a crashed car2 does not move
            time.sleep(0.3)
            program.keys("r", "a", "a")
            program.drag([300, 310, 320, 330, 325])
            program.keys("6", "Down")
            program.choose(e2e.MENU_DEBUG)  # off for a while
            time.sleep(0.5)
            program.choose(e2e.MENU_CARS)
            # The main window resized: the replay resizes it too.
            e2e.xdotool("windowsize", "--sync", program.main_window, *RESIZED)
            program.keys("F2", "Up")
            mark = program.enable_debug()
            program.wait_ticks(30, mark, timeout=20)
            program.choose(e2e.MENU_DEBUG)  # off at the end
            time.sleep(0.3)
            program.keys("Escape")
            assert program.wait_exit() == 0, program.stderr_text()
            return stdout_bytes(program)
        finally:
            program.close()

    # -- replays -------------------------------------------------------------

    def replay(self, during=None):
        """Replays the log to its end (doing `during` while it runs), then
        Esc; returns the output and the tick the replay ended after."""
        program = e2e.Dravelle(args=["--replay", self.log])
        self.addCleanup(program.close)
        program.wait_windows()
        if during:
            during(program)
            self.assertIsNone(ENDED_RE.search(program.stderr_text()),
                              "the replay ended before the user was done")
        ended = wait_replay_end(program)
        # The recording quit with Esc: the race stops there.
        self.assertEqual(ended.group(2), STOPS)
        time.sleep(0.3)
        self.assertEqual(e2e.window_geometry(program.main_window)[2:], RESIZED)
        program.keys("Escape")
        self.assertEqual(program.wait_exit(), 0)
        return stdout_bytes(program), int(ended.group(1))

    def assert_same_race(self, output, ended):
        self.assertEqual(ended, log_ticks(self.log))
        self.assertEqual(output, self.recorded)
        lines = self.recorded.decode().splitlines()
        blocks, _ = e2e.parse_blocks(lines)
        self.assertTrue(any(b.kind == "tick" and b.collision for b in blocks))
        sys.stderr.write("replay matched: %d ticks, %d debug lines (%d bytes), %d printed "
                         "ticks; log %d bytes\n" %
                         (ended, len(lines), len(output), sum(b.kind == "tick" for b in blocks),
                          os.path.getsize(self.log)))

    def test_a_replay_prints_the_recorded_lines_byte_for_byte_twice(self):
        # The hidden Driver View left its mark.
        with open(self.log) as f:
            self.assertRegex(f.read(), r"\n\d+ frames main\n")
        for run in range(2):
            with self.subTest(run=run):
                self.assert_same_race(*self.replay())

    def test_the_users_inputs_during_a_replay_change_nothing(self):
        def meddle(program):
            program.keys("a", "a", "a", "r", "z", "1", "F7", "Right", "Home", "5")
            program.drag([100, 150, 200, 150, 100])
            program.choose(e2e.MENU_DEBUG)
            program.choose(e2e.MENU_SHADOWS)
            program.keys("a", "0", "Left", "9", "F1")
            program.drag([500, 400, 300])
        self.assert_same_race(*self.replay(meddle))


def ticks_printed(program):
    """Ticks run with debug mode on so far: each prints its rotation first."""
    return stdout_bytes(program).count(b"rotation = ")


def cpu_seconds(pid):
    """User and system time the process has used, from /proc."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class ReplayEndingTest(unittest.TestCase):
    """The three ways a race file ends after tick 30, debug mode on from the
    start: Esc and Exit Program stop the replay there; the file's end hands
    the race over, live."""

    HEAD = "dravelle-replay 1\nseed 8\n0 menu 6\n0 key 97\n"
    ENDINGS = [
        ("Esc", "30 frame driver\n30 frame main\n30 key 27\n30 tick\n", STOPS),
        ("Exit Program", "30 menu 5\n30 tick\n", STOPS),
        ("the end of the file", "30 tick\n", GOES_ON),
    ]

    def test_each_ending_of_a_race_file(self):
        with tempfile.TemporaryDirectory(prefix="dravelle-endings-") as folder:
            log = os.path.join(folder, "race.log")
            for ending, lines, said in self.ENDINGS:
                with self.subTest(ending=ending):
                    with open(log, "w") as f:
                        f.write(self.HEAD + lines)
                    program = e2e.start_program(self, args=["--replay", log])
                    ended = wait_replay_end(program)
                    self.assertEqual((ended.group(1), ended.group(2)), ("30", said))
                    time.sleep(0.5)
                    self.assertTrue(program.running())
                    if said == STOPS:
                        # It stays at tick 30; a camera change shows there and
                        # prints nothing, the race unchanged.
                        self.assertEqual(ticks_printed(program), 30)
                        before = e2e.capture(program.main_window).tobytes()
                        output = stdout_bytes(program)
                        program.keys("4")
                        e2e.wait_until(
                            lambda: e2e.capture(program.main_window).tobytes() != before, 10,
                            "the camera change to show")
                        time.sleep(0.3)
                        self.assertEqual(stdout_bytes(program), output)
                    else:
                        e2e.wait_until(lambda: ticks_printed(program) > 40, 20, "live ticks")
                    program.keys("Escape")
                    self.assertEqual(program.wait_exit(), 0)


class PauseTest(unittest.TestCase):
    """P or Space stops the race and starts it again, '.' steps a tick while
    it stands, '[' and ']' change a replay's pace; none of them is an input
    of the race."""

    def wait_said(self, program, regex, start=0):
        pattern = re.compile(regex, re.M)
        return e2e.wait_until(lambda: pattern.search(program.stderr_text(), start), 20,
                              "a line matching %r" % regex)

    def assert_stands_still(self, program, what):
        """No tick runs, and the program sleeps: returns its CPU share."""
        program.wait_quiet()
        ticks = ticks_printed(program)
        pid = program.proc.pid
        cpu, start = cpu_seconds(pid), time.monotonic()
        time.sleep(2)
        share = (cpu_seconds(pid) - cpu) / (time.monotonic() - start)
        sys.stderr.write("%s: %.1f %% of a core over 2 s\n" % (what, 100 * share))
        self.assertEqual(ticks_printed(program), ticks)
        # A frame loop or a spinning idle call costs a whole core or more.
        self.assertLess(share, 0.1)
        return ticks

    def steps(self, program, ticks, count):
        program.keys(*(["period"] * count))
        e2e.wait_until(lambda: ticks_printed(program) >= ticks + count, 20, "the steps")
        time.sleep(0.3)
        self.assertEqual(ticks_printed(program), ticks + count)

    def test_a_race_paused_and_stepped_while_recorded_replays_exactly(self):
        with tempfile.TemporaryDirectory(prefix="dravelle-pause-") as folder:
            log = os.path.join(folder, "race.log")
            program = e2e.start_program(self, args=["--record", log, "--seed", "21"])
            mark = program.enable_debug()
            program.keys("a", "a")
            program.wait_ticks(20, mark)
            program.keys("p")
            paused = int(self.wait_said(program, r"^dravelle: paused after tick (\d+)$").group(1))
            ticks = self.assert_stands_still(program, "a paused race")
            # While it stands, keys and the mouse still act and show, with
            # no tick.
            before = e2e.capture(program.main_window).tobytes()
            program.keys("4", "F4", "a")
            program.drag([300, 310, 320])
            e2e.wait_until(lambda: e2e.capture(program.main_window).tobytes() != before, 10,
                           "the camera change to show")
            self.assertEqual(ticks_printed(program), ticks)
            self.steps(program, ticks, 3)
            program.keys("space")
            self.wait_said(program, r"^dravelle: going on after tick %d$" % (paused + 3))
            program.wait_ticks(20, program.mark())
            program.keys("Escape")
            self.assertEqual(program.wait_exit(), 0)
            recorded = stdout_bytes(program)
            with open(log) as f:
                self.assertNotRegex(f.read(), r" key (112|32|46)\n")  # P, Space, '.'

            replay = e2e.start_program(self, args=["--replay", log])
            ended = wait_replay_end(replay)
            self.assertEqual(ended.group(2), STOPS)
            self.assertEqual(stdout_bytes(replay), recorded)
            replay.keys("Escape")
            self.assertEqual(replay.wait_exit(), 0)

    def test_a_replay_paused_stepped_and_paced_prints_the_same_race(self):
        with tempfile.TemporaryDirectory(prefix="dravelle-pace-") as folder:
            log = os.path.join(folder, "race.log")
            with open(log, "w") as f:
                f.write("dravelle-replay 1\nseed 9\n0 menu 6\n0 key 97\n0 key 97\n"
                        "300 key 27\n300 tick\n")
            plain = e2e.start_program(self, args=["--replay", log])
            wait_replay_end(plain)
            plain.keys("Escape")
            self.assertEqual(plain.wait_exit(), 0)

            replay = e2e.start_program(self, args=["--replay", log])
            replay.keys("p")
            self.wait_said(replay, r"^dravelle: paused after tick \d+$")
            ticks = self.assert_stands_still(replay, "a paused replay")
            self.steps(replay, ticks, 2)
            # A camera change shows while it stands, and prints nothing.
            before = e2e.capture(replay.main_window).tobytes()
            output = stdout_bytes(replay)
            replay.keys("4")
            e2e.wait_until(lambda: e2e.capture(replay.main_window).tobytes() != before, 10,
                           "the camera change to show")
            self.assertEqual(stdout_bytes(replay), output)
            replay.keys("p", *(["bracketleft"] * 7))
            self.wait_said(replay, r"^dravelle: the replay plays at 1 tick a second$")
            ticks = ticks_printed(replay)
            time.sleep(2.5)
            self.assertLessEqual(ticks_printed(replay) - ticks, 4)
            replay.keys(*(["bracketright"] * 7))
            self.wait_said(replay, r"^dravelle: the replay plays as fast as it is drawn$")
            ended = wait_replay_end(replay)
            self.assertEqual((ended.group(1), ended.group(2)), ("300", STOPS))
            replay.keys("Escape")
            self.assertEqual(replay.wait_exit(), 0)
            self.assertEqual(stdout_bytes(replay), stdout_bytes(plain))
            self.assertEqual(stdout_bytes(plain).count(b"rotation = "), 300)


class RecordingTest(unittest.TestCase):
    def test_a_recording_killed_mid_race_replays_up_to_its_last_tick(self):
        with tempfile.TemporaryDirectory(prefix="dravelle-killed-") as folder:
            log = os.path.join(folder, "killed.log")
            program = e2e.start_program(self, args=["--record", log, "--seed", "99"])
            mark = program.enable_debug()
            program.keys("a", "a")
            program.wait_ticks(40, mark, timeout=20)
            os.killpg(program.proc.pid, signal.SIGKILL)
            program.wait_exit()
            with open(log, "rb") as f:
                text = f.read()
            self.assertTrue(text.startswith(b"dravelle-replay 1\nseed 99\n"), text[:40])
            self.assertTrue(text.endswith(b" tick\n"), text[-40:])
            ticks = log_ticks(log)
            self.assertGreaterEqual(ticks, 40)

            replay = e2e.start_program(self, args=["--replay", log])
            ended = wait_replay_end(replay)
            self.assertEqual(int(ended.group(1)), ticks)
            replay.keys("Escape")
            self.assertEqual(replay.wait_exit(), 0)

    def test_files_that_cannot_be_used_are_refused_and_left_alone(self):
        with tempfile.TemporaryDirectory(prefix="dravelle-files-") as folder:
            log = os.path.join(folder, "race.log")
            text = "dravelle-replay 1\nseed 4\n0 key 97\n10 tick\n"
            with open(log, "w") as f:
                f.write(text)
            cases = [
                (["--record", os.path.join(folder, "no", "such.log")],
                 "dravelle: cannot write the recording"),
                (["--replay", os.path.join(folder, "missing.log")],
                 "dravelle: cannot read the replay"),
                (["--replay", folder], "dravelle: cannot read the replay"),
                (["--replay", log, "--record", os.path.join(folder, ".", "race.log")],
                 "dravelle: --record and --replay name the same file"),
            ]
            for args, message in cases:
                with self.subTest(args=args):
                    program = e2e.Dravelle(args=args)
                    self.addCleanup(program.close)
                    self.assertEqual(program.wait_exit(), 2)
                    self.assertTrue(program.stderr_text().startswith(message),
                                    program.stderr_text())
            with open(log) as f:
                self.assertEqual(f.read(), text)

    def test_what_is_not_a_regular_file_is_refused_at_once(self):
        with tempfile.TemporaryDirectory(prefix="dravelle-fifo-") as folder:
            fifo = os.path.join(folder, "fifo")
            os.mkfifo(fifo)
            cases = [
                (["--replay", fifo], "dravelle: cannot read the replay '%s'" % fifo),
                (["--record", fifo], "dravelle: cannot write the recording '%s'" % fifo),
                (["--replay", "/dev/zero"], "dravelle: cannot read the replay '/dev/zero'"),
                (["--record", "/dev/full"], "dravelle: cannot write the recording '/dev/full'"),
            ]
            for args, message in cases:
                with self.subTest(args=args):
                    program = e2e.Dravelle(args=args)
                    self.addCleanup(program.close)
                    self.assertEqual(program.wait_exit(timeout=5), 2)
                    self.assertEqual(program.stderr_text(), message + ": not a regular file\n")
                    self.assertEqual(e2e.search_visible("^%s$" % e2e.MAIN_TITLE), [])

    def assert_replays_to_its_last_line(self, log):
        """`log` ends on a whole line and replays to the tick of its last."""
        with open(log, "rb") as f:
            text = f.read()
        self.assertTrue(text.startswith(b"dravelle-replay 1\nseed "), text[:40])
        self.assertTrue(text.endswith(b"\n"), text[-40:])
        replay = e2e.start_program(self, args=["--replay", log])
        ended = e2e.wait_until(lambda: ENDED_RE.search(replay.stderr_text()) or
                               (not replay.running() and "exited"), REPLAY_TIMEOUT,
                               "the end of the replay")
        if ended != "exited":
            self.assertEqual(int(ended.group(1)), log_ticks(log))
            replay.keys("Escape")
        self.assertEqual(replay.wait_exit(), 0, replay.stderr_text())
        return text

    def test_a_recording_that_runs_out_of_room_replays_to_its_last_whole_line(self):
        # 600 inputs, about 6 KB of lines, onto a file system of one 4 KiB page
        # or under a file-size limit of 3000 bytes (ulimit -f).
        cases = [("tmpfs", "No space left on device"), ("ulimit", "File too large")]
        for kind, reason in cases:
            with self.subTest(kind=kind), tempfile.TemporaryDirectory(
                    prefix="dravelle-full-") as folder:
                source = os.path.join(folder, "source.log")
                with open(source, "w") as f:
                    f.write(camera_keys_log(600, 10))
                target = os.path.join(folder, "room")
                os.mkdir(target)
                with contextlib.ExitStack() as stack:
                    prefix = []
                    if kind == "tmpfs":
                        if stack.enter_context(e2e.tiny_file_system(target, "4k")) is None:
                            self.skipTest("cannot mount a tmpfs here")
                    else:
                        prefix = ["--fsize=3000", e2e.BINARY]
                    log = os.path.join(target, "race.log")
                    args = prefix + ["--replay", source, "--record", log]
                    program = e2e.Dravelle(binary="/usr/bin/prlimit" if prefix else None,
                                           args=args)
                    self.addCleanup(program.close)
                    program.wait_windows()
                    wait_replay_end(program)
                    program.keys("Escape")
                    self.assertEqual(program.wait_exit(), 0, program.stderr_text())
                    stopped = "dravelle: stopped recording to '%s': %s\n" % (log, reason)
                    self.assertEqual(program.stderr_text().count("dravelle: stopped recording"),
                                     1, program.stderr_text())
                    self.assertIn(stopped, program.stderr_text())
                    kept = os.path.join(folder, "kept.log")
                    shutil.copy(log, kept)
                text = self.assert_replays_to_its_last_line(kept)
                self.assertGreater(len(text), 2000)
                self.assertLessEqual(len(text), 4096)

    def test_a_second_recorder_of_the_same_file_is_refused(self):
        with tempfile.TemporaryDirectory(prefix="dravelle-two-") as folder:
            log = os.path.join(folder, "race.log")
            first = e2e.start_program(self, args=["--record", log, "--seed", "31"])
            first.keys("a", "1")
            second = e2e.Dravelle(args=["--record", log, "--seed", "32"])
            self.addCleanup(second.close)
            self.assertEqual(second.wait_exit(timeout=5), 2)
            self.assertEqual(second.stderr_text(), "dravelle: cannot write the recording '%s': "
                             "another dravelle is recording to it\n" % log)
            first.keys("z", "Escape")
            self.assertEqual(first.wait_exit(), 0, first.stderr_text())
            text = self.assert_replays_to_its_last_line(log)
            self.assertTrue(text.startswith(b"dravelle-replay 1\nseed 31\n"), text[:40])
            self.assertRegex(text.decode(), r"\n\d+ key 97\n(.*\n)*\d+ key 122\n")

    def test_a_recording_removed_from_under_the_demo_says_so_once(self):
        with tempfile.TemporaryDirectory(prefix="dravelle-removed-") as folder:
            log = os.path.join(folder, "race.log")
            program = e2e.start_program(self, args=["--record", log])
            os.remove(log)
            said = "dravelle: stopped recording to '%s': the file was moved away or removed\n" % log
            e2e.wait_until(lambda: said in program.stderr_text(), 5, "the recording's end")
            program.keys("a", "z", "1")
            time.sleep(0.5)
            program.keys("Escape")
            self.assertEqual(program.wait_exit(), 0)
            self.assertEqual(program.stderr_text(), said)
            self.assertFalse(os.path.exists(log))

    def test_a_recording_over_an_old_file_holds_just_the_new_race(self):
        longer = camera_keys_log(400, 4)
        other = "dravelle-replay 1\nseed 3\n0 key 97\n2 tick\n"
        junk = b"\x89PNG\r\n\x1a\n" + bytes(range(256)) * 40
        for name, before in (("a longer race", longer.encode()), ("another race", other.encode()),
                             ("junk", junk)):
            with self.subTest(before=name), tempfile.TemporaryDirectory(
                    prefix="dravelle-over-") as folder:
                log = os.path.join(folder, "race.log")
                with open(log, "wb") as f:
                    f.write(before)
                program = e2e.start_program(self, args=["--record", log, "--seed", "77"])
                program.keys("a", "z", "Escape")
                self.assertEqual(program.wait_exit(), 0, program.stderr_text())
                text = self.assert_replays_to_its_last_line(log).decode()
                lines = text.splitlines()
                self.assertEqual(lines[:2], ["dravelle-replay 1", "seed 77"])
                # Only what this race did: its windows' sizes, frames, the
                # three keys and its closing tick.
                for line in lines[2:]:
                    self.assertRegex(line, r"^\d+ (reshape (driver|main) \d+ \d+|frames?( \w+)*"
                                     r"|key (97|122|27)|tick)$")
                self.assertEqual([l.split()[2] for l in lines if " key " in l], ["97", "122", "27"])
                self.assertRegex(lines[-1], r"^\d+ tick$")

    def assert_kept_on_screen(self, program):
        """Both windows within the 1280 x 1024 screen of the test's Xvfb, and
        the demo far from the gigabytes a 8192-square window would take."""
        for window in (program.driver_window, program.main_window):
            width, height = e2e.window_geometry(window)[2:]
            self.assertLessEqual(width, SCREEN[0])
            self.assertLessEqual(height, SCREEN[1])
        with open("/proc/%d/status" % program.proc.pid) as f:
            peak = int(re.search(r"^VmHWM:\s+(\d+) kB", f.read(), re.M).group(1))
        self.assertLess(peak, PEAK_KB)

    def test_a_replayed_window_larger_than_the_screen_is_kept_on_it(self):
        with tempfile.TemporaryDirectory(prefix="dravelle-sizes-") as folder:
            log = os.path.join(folder, "sizes.log")
            with open(log, "w") as f:
                f.write("dravelle-replay 1\nseed 5\n0 reshape main 8192 8192\n"
                        "0 reshape driver 16384 200\n20 reshape main 700 16384\n40 tick\n")
            program = e2e.start_program(self, args=["--replay", log])
            wait_replay_end(program)
            time.sleep(0.3)
            self.assertEqual(e2e.window_geometry(program.main_window)[2:], (700, SCREEN[1]))
            self.assertEqual(e2e.window_geometry(program.driver_window)[2:], (SCREEN[0], 200))
            self.assert_kept_on_screen(program)
            program.keys("Escape")
            self.assertEqual(program.wait_exit(), 0)

    def test_a_window_resized_beyond_the_screen_is_given_back_one_that_fits(self):
        with tempfile.TemporaryDirectory(prefix="dravelle-resized-") as folder:
            log = os.path.join(folder, "race.log")
            program = e2e.start_program(self, args=["--record", log])
            e2e.xdotool("windowsize", program.main_window, 20000, 20000)
            e2e.wait_until(lambda: e2e.window_geometry(program.main_window)[2:] == SCREEN, 5,
                           "the main window back on the screen")
            e2e.xdotool("windowsize", program.driver_window, 400, 30000)
            e2e.wait_until(lambda: e2e.window_geometry(program.driver_window)[2:] ==
                           (400, SCREEN[1]), 5, "Driver View back on the screen")
            time.sleep(0.3)
            self.assert_kept_on_screen(program)
            program.keys("Escape")
            self.assertEqual(program.wait_exit(), 0)
            with open(log) as f:
                sizes = re.findall(r"^\d+ reshape (\w+) (\d+) (\d+)$", f.read(), re.M)
            self.assertIn(("main", str(SCREEN[0]), str(SCREEN[1])), sizes)
            self.assertIn(("driver", "400", str(SCREEN[1])), sizes)
            for _, width, height in sizes:
                self.assertLessEqual(int(width), SCREEN[0])
                self.assertLessEqual(int(height), SCREEN[1])

    def test_esc_ends_a_replay_within_a_tick_of_many_lines(self):
        # Two million camera keys in tick 0, each written to a new recording
        # as it is replayed: seconds of work. Esc acts between them, so the
        # recording it ends holds only part of the tick.
        keys = 2 * 10 ** 6
        with tempfile.TemporaryDirectory(prefix="dravelle-long-") as folder:
            log = os.path.join(folder, "long.log")
            with open(log, "w") as f:
                f.write("dravelle-replay 1\nseed 5\n" + "0 key 49\n0 key 50\n" * (keys // 2) +
                        "1 tick\n")
            again = os.path.join(folder, "again.log")
            program = e2e.start_program(self, args=["--replay", log, "--record", again])
            program.keys("Escape")
            self.assertEqual(program.wait_exit(timeout=60), 0)
            with open(again) as f:
                lines = f.read().splitlines()
            self.assertEqual(lines[-2:], ["0 key 27", "0 tick"])
            sys.stderr.write("Esc came after %d of the tick's %d lines\n" %
                             (len(lines) - 4, keys))
            self.assertLess(len(lines) - 4, keys)

    def test_a_malformed_replay_is_refused_before_any_window_opens(self):
        cases = [
            ("dravelle-replay 2\nseed 1\n", 1, "unknown replay format version '2'"),
            ("dravelle-replay 1\nseed 1\n5 key 97\n3 key 97\n", 4, "ticks go backwards"),
            ("dravelle-replay 1\nseed 1\n5 honk\n", 3, "unknown event 'honk'"),
            ("dravelle-replay 1\nseed 1\n5 key 97\n6 mot", 4, "cut off in the middle of a line"),
            # Window sides from 1 to 16384; at most four frames a tick.
            ("dravelle-replay 1\nseed 5\n0 reshape main 65535 65535\n200 tick\n", 3,
             "reshape takes driver or main, a width and a height from 1 to 16384"),
            ("dravelle-replay 1\nseed 5\n0 reshape main 32767 400\n200 tick\n", 3,
             "reshape takes driver or main"),
            ("dravelle-replay 1\nseed 5\n0 reshape driver 0 0\n200 tick\n", 3,
             "reshape takes driver or main"),
            ("dravelle-replay 1\nseed 5\n" + "0 frame main\n" * 10 ** 6 + "1 tick\n", 7,
             "more than 4 frames in tick 0"),
        ]
        with tempfile.TemporaryDirectory(prefix="dravelle-bad-") as folder:
            for text, line, reason in cases:
                with self.subTest(reason=reason, start=text[:60]):
                    path = os.path.join(folder, "bad.log")
                    with open(path, "w") as f:
                        f.write(text)
                    program = e2e.Dravelle(args=["--replay", path])
                    self.addCleanup(program.close)
                    self.assertEqual(program.wait_exit(), 2)
                    message = program.stderr_text()
                    self.assertTrue(message.startswith("%s:%d: %s" % (path, line, reason)),
                                    message)
                    self.assertEqual(message.count("\n"), 1, message)
                    self.assertEqual(e2e.search_visible("^%s$" % e2e.MAIN_TITLE), [])


if __name__ == "__main__":
    e2e.run_tests()
