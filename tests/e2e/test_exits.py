"""Ending from inside a frame: a picture refused at its first use, a window
destroyed by another X client, the X display gone. Each must end the program
promptly with its one line and status 1, never with a signal or a hang in the
teardown of freeglut and the GL driver.

Run as: python3 test_exits.py PATH_TO_DRAVELLE PICTURES_DIR, on a private Xvfb
(scripts/with_xvfb.sh), with DRAVELLE_SNAPSHOT naming the snapshot tool.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import dravelle_e2e as e2e

# Every run must be over well within this; a hang shows as a timeout.
EXIT_TIMEOUT = 10.0
SNAPSHOT_TIMEOUT = 30.0
# Frames drawn in both windows before one is destroyed.
SETTLE_SECONDS = 0.3
# Enough runs to meet the hang seen in a third of them.
DESTROY_RUNS = 14

X_ERROR_LINE = (r"^dravelle: X error .+: a window was closed from outside or the display "
                r"cannot serve it; ending$")


def spoil(path, kind):
    """Leaves `path` missing, empty, a FIFO or a directory."""
    if kind == "empty":
        open(path, "wb").close()
    elif kind == "fifo":
        os.mkfifo(path)
    elif kind == "directory":
        os.mkdir(path)


# kind of spoilt picture -> the reader's one line about it
REFUSALS = {
    "missing": "No such file or directory",
    "empty": "file is shorter than its 512-byte header",
    "fifo": "not a regular file",
    "directory": "not a regular file",
}

# picture, snapshot option and menu entry that first read it
PICTURE_USES = (
    ("gravel1.rgb", "--track", e2e.MENU_TRACK),
    ("info.rgb", "--info", e2e.MENU_INFO),
)


class SpoiltPictures:
    """A copy of the pictures folder with one picture spoilt."""

    def __init__(self, name, kind):
        self._dir = tempfile.TemporaryDirectory(prefix="dravelle-exits-")
        self.folder = self._dir.name
        for picture in os.listdir(e2e.PICTURES):
            if picture.endswith(".rgb") and picture != name:
                shutil.copy(os.path.join(e2e.PICTURES, picture), self.folder)
        spoil(os.path.join(self.folder, name), kind)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self._dir.cleanup()
        return False


class RefusedPictureAtFirstUse(unittest.TestCase):
    def assert_refused(self, status, stderr, name, kind):
        self.assertEqual(status, 1, "status %s (negative: a signal); stderr:\n%s"
                         % (status, stderr))
        self.assertEqual(stderr.splitlines(), ["%s: %s" % (name, REFUSALS[kind])])

    def test_snapshot_exits_1_with_the_readers_line(self):
        snapshot = os.environ["DRAVELLE_SNAPSHOT"]
        for name, option, _ in PICTURE_USES:
            for kind in REFUSALS:
                with self.subTest(picture=name, kind=kind), SpoiltPictures(name, kind) as pictures:
                    output = os.path.join(pictures.folder, "out.png")
                    try:
                        result = subprocess.run(
                            [snapshot, option, "--pictures", pictures.folder, output],
                            stdin=subprocess.DEVNULL, capture_output=True, text=True,
                            timeout=SNAPSHOT_TIMEOUT)
                    except subprocess.TimeoutExpired:
                        self.fail("snapshot hung after refusing %s (%s)" % (name, kind))
                    self.assert_refused(result.returncode, result.stderr, name, kind)
                    self.assertFalse(os.path.exists(output))

    def test_demo_exits_1_with_the_readers_line(self):
        for name, _, entry in PICTURE_USES:
            for kind in REFUSALS:
                with self.subTest(picture=name, kind=kind), SpoiltPictures(name, kind) as pictures:
                    with e2e.Dravelle(pictures=pictures.folder) as program:
                        program.wait_windows()
                        program.choose(entry)
                        status = program.wait_exit(EXIT_TIMEOUT)
                        self.assert_refused(status, program.stderr_text(), name, kind)


class EndingKeepsTheOutput(unittest.TestCase):
    def test_buffered_debug_lines_reach_a_redirected_output_at_escape(self):
        # Without stdbuf the lines wait in the C library's buffer until the
        # program ends, and ending must flush them.
        with e2e.Dravelle(line_buffered=False) as program:
            program.wait_windows()
            program.choose(e2e.MENU_DEBUG)
            program.keys("Escape")
            self.assertEqual(program.wait_exit(EXIT_TIMEOUT), 0)
            program.read()
            self.assertIn("DEBUG_CHOICE", program.lines)


class WindowDestroyedFromOutside(unittest.TestCase):
    def destroy_and_expect_the_end(self, which, unmap_first):
        with e2e.Dravelle() as program:
            program.wait_windows()
            time.sleep(SETTLE_SECONDS)
            window = program.main_window if which == "main" else program.driver_window
            if unmap_first:
                # The program stops drawing an unmapped window, so its
                # destruction fails none of the program's requests.
                e2e.xdotool("windowunmap", "--sync", window)
                time.sleep(SETTLE_SECONDS)
                self.assertTrue(program.running(), program.stderr_text())
            e2e.xdotool("windowclose", window)
            status = program.wait_exit(EXIT_TIMEOUT)
            stderr = program.stderr_text()
            self.assertEqual(status, 1, "status %s; stderr:\n%s" % (status, stderr))
            lines = stderr.splitlines()
            self.assertEqual(len(lines), 1, stderr)
            self.assertRegex(lines[0], X_ERROR_LINE)

    def test_a_window_destroyed_while_drawn_ends_the_program_with_one_line(self):
        for run in range(DESTROY_RUNS):
            which = "main" if run % 2 == 0 else "driver"
            with self.subTest(run=run, window=which):
                self.destroy_and_expect_the_end(which, unmap_first=False)

    def test_a_window_unmapped_then_destroyed_ends_the_program_with_one_line(self):
        for which in ("main", "driver"):
            with self.subTest(window=which):
                self.destroy_and_expect_the_end(which, unmap_first=True)


def start_xvfb():
    """A second X server of our own, to be taken away under the program."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten",
         "tcp", "-noreset", "+extension", "GLX"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        start_new_session=True)
    os.close(write_end)
    with os.fdopen(read_end) as displayfd:
        number = displayfd.readline().strip()
    if not number:
        server.kill()
        raise AssertionError("the second Xvfb did not start")
    return server, ":" + number


class DisplayLost(unittest.TestCase):
    def test_the_x_server_ending_ends_the_program_with_one_line(self):
        server, display = start_xvfb()
        self.addCleanup(server.wait)
        self.addCleanup(lambda: server.poll() is None and server.kill())
        env = dict(os.environ, DISPLAY=display)
        with tempfile.TemporaryFile() as stderr:
            program = subprocess.Popen([e2e.BINARY], cwd=e2e.PICTURES, env=env,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=stderr, start_new_session=True)
            self.addCleanup(lambda: program.poll() is None and os.killpg(program.pid,
                                                                         signal.SIGKILL))

            def shown():
                found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                        "^%s$" % e2e.MAIN_TITLE], env=env,
                                       capture_output=True, text=True)
                return found.stdout.strip() or program.poll() is not None
            e2e.wait_until(shown, e2e.DEFAULT_TIMEOUT, "the main window on the second display")
            time.sleep(SETTLE_SECONDS)
            server.kill()
            try:
                status = program.wait(EXIT_TIMEOUT)
            except subprocess.TimeoutExpired:
                self.fail("the program hung when its display went away")
            stderr.seek(0)
            said = stderr.read().decode(errors="replace")
        self.assertEqual(status, 1, "status %s; stderr:\n%s" % (status, said))
        self.assertEqual(said.splitlines(),
                         ["dravelle: lost the connection to the X display %s; ending" % display])


if __name__ == "__main__":
    e2e.run_tests()
