"""The real program's command line: --help and --version without any X
display, usage errors refused with status 2 before a window opens, GLUT's X
options mixed with the demo's own, and --pictures naming the folder the
pictures are read from."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

import dravelle_e2e as e2e


def run_without_display(*args):
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    return subprocess.run([e2e.BINARY] + list(args), env=env, capture_output=True, text=True,
                          timeout=e2e.DEFAULT_TIMEOUT, stdin=subprocess.DEVNULL)


class CommandLineTest(unittest.TestCase):
    def test_help_and_version_need_no_display(self):
        result = run_without_display("--help")
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertTrue(result.stdout.startswith("Usage: dravelle [OPTION...]\n"), result.stdout)
        result = run_without_display("--version")
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (0, "dravelle 1.0.0\n", ""))

    def test_usage_errors_are_one_line_and_status_2_without_a_display(self):
        cases = [
            (["--seed"], "--seed"),
            (["--seed", "twelve"], "'twelve'"),
            (["--frobnicate"], "'--frobnicate'"),
            (["-display"], "-display"),
            (["-sync", "--pictures"], "--pictures"),
            (["-geometry", "10"], "'10'"),
            (["-geometry", "0x100+1+1"], "'0x100+1+1'"),
            (["-geometry", "-100000000000+0"], "'-100000000000+0'"),
        ]
        for args, named in cases:
            with self.subTest(args=args):
                result = run_without_display(*args)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "")
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                self.assertIn(named, result.stderr)
                self.assertIn("dravelle --help", result.stderr)

    def test_without_a_display_named_files_first_then_the_display(self):
        cases = [
            # arguments, status, a word the one line must hold
            (["--replay", "/nonexistent"], 2, "/nonexistent"),
            (["--pictures", "/nonexistent"], 2, "/nonexistent"),
            ([], 1, "DISPLAY"),
            (["-display", ":4321"], 1, "':4321'"),
        ]
        for args, status, named in cases:
            with self.subTest(args=args):
                result = run_without_display(*args)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                self.assertTrue(result.stderr.startswith("dravelle: "), result.stderr)
                self.assertIn(named, result.stderr)

    def test_without_a_display_a_recording_is_left_as_it_was(self):
        with tempfile.TemporaryDirectory(prefix="dravelle-record-") as work:
            old = os.path.join(work, "old.log")
            with open(old, "w") as f:
                f.write("a race worth keeping\n")
            result = run_without_display("--record", old)
            self.assertEqual(result.returncode, 1, result.stderr)
            with open(old) as f:
                self.assertEqual(f.read(), "a race worth keeping\n")

    def test_glut_x_options_mixed_with_the_demos_own(self):
        program = e2e.start_program(self, args=["-sync", "--seed", "11", "-display",
                                                os.environ["DISPLAY"], "--pictures=.",
                                                "-geometry", "200x100+5+5"])
        self.assertTrue(program.running())
        program.keys("Escape")
        self.assertEqual(program.wait_exit(), 0)

    def assert_grass_loads(self, program):
        """The surface turned on: the grass is read and the race goes on,
        then Esc quits cleanly."""
        mark = program.enable_debug()
        program.choose(e2e.MENU_SURFACE)
        program.wait_ticks(20, mark, timeout=20)
        self.assertTrue(program.running(), program.stderr_text())
        program.keys("Escape")
        self.assertEqual(program.wait_exit(), 0)

    def test_pictures_are_read_from_the_folder_named(self):
        with tempfile.TemporaryDirectory(prefix="dravelle-elsewhere-") as elsewhere:
            # Started elsewhere, with the pictures named: the grass loads.
            program = e2e.start_program(self, args=["--pictures", e2e.PICTURES], cwd=elsewhere)
            self.assert_grass_loads(program)

            # An empty folder named: the first picture needed is not there.
            empty = os.path.join(elsewhere, "empty")
            os.mkdir(empty)
            program = e2e.start_program(self, args=["--pictures", empty])
            program.choose(e2e.MENU_SURFACE)
            self.assertEqual(program.wait_exit(), 1)
            self.assertIn("grass2.rgb", program.stderr_text())

    def test_started_where_there_are_no_pictures(self):
        with tempfile.TemporaryDirectory(prefix="dravelle-elsewhere-") as elsewhere:
            # As from the repository root: the build's pictures beside the
            # program are found, and nothing is said about it.
            program = e2e.start_program(self, cwd=elsewhere)
            self.assert_grass_loads(program)
            self.assertEqual(program.stderr_text(), "")

            # A copy of the program with no pictures beside it or installed
            # beside it: one line at start naming where it looked and the
            # option, and the reader's own message when the grass is needed.
            lone = os.path.join(elsewhere, "bin", "dravelle")
            os.mkdir(os.path.dirname(lone))
            shutil.copy(e2e.BINARY, lone)
            # With no display as well, only the display is spoken of.
            env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
            result = subprocess.run([lone], env=env, cwd=elsewhere, capture_output=True,
                                    text=True, timeout=e2e.DEFAULT_TIMEOUT,
                                    stdin=subprocess.DEVNULL)
            self.assertEqual((result.returncode, result.stderr.count("\n")), (1, 1),
                             result.stderr)
            self.assertIn("DISPLAY", result.stderr)

            program = e2e.Dravelle(binary=lone, cwd=elsewhere)
            self.addCleanup(program.close)
            program.wait_windows()
            said = program.stderr_text().splitlines()
            self.assertEqual(len(said), 1, said)
            for place in (elsewhere, os.path.join(elsewhere, "bin", "pictures"),
                          os.path.join(elsewhere, "share", "dravelle"), "--pictures"):
                self.assertIn(place, said[0])
            program.choose(e2e.MENU_SURFACE)
            self.assertEqual(program.wait_exit(), 1)
            said = program.stderr_text().splitlines()
            self.assertEqual(len(said), 2, said)
            self.assertEqual(said[1], "grass2.rgb: No such file or directory")

    def test_a_pictures_folder_that_cannot_be_entered_is_refused(self):
        program = e2e.Dravelle(args=["--pictures", "/no/such/folder"])
        self.addCleanup(program.close)
        self.assertEqual(program.wait_exit(), 2)
        self.assertIn("/no/such/folder", program.stderr_text())
        self.assertEqual(e2e.search_visible("^%s$" % e2e.MAIN_TITLE), [])


if __name__ == "__main__":
    e2e.run_tests()
