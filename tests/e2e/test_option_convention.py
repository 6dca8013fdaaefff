"""Every program's command line follows one convention: --help prints the
usage on the standard output with status 0, --version prints "NAME VERSION",
and a usage error is one line on the standard error, "NAME: WHY (see NAME
--help)", with status 2 and nothing on the standard output. No display is
needed for any of it. Where a program has a manual page, every option its
--help lists is in the page's OPTIONS section too.

usage: test_option_convention.py BUILD_DIR SOURCE_DIR VERSION"""

import os
import re
import subprocess
import sys
import unittest

BUILD, SOURCE, VERSION = sys.argv[1:4] if len(sys.argv) >= 4 else ("", "", "")

# program, its usage's first word, its manual page (or None), one option that
# needs a value
PROGRAMS = [
    ("dravelle", "Usage:", "packaging/dravelle.6", "--seed"),
    ("snapshot", "Usage:", None, "--ticks"),
    ("dravelle-sgiconv", "Usage:", "packaging/dravelle-sgiconv.1", None),
    ("bench", "usage:", None, "--rounds"),
]


def run(program, *args):
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    return subprocess.run([os.path.join(BUILD, program)] + list(args), env=env,
                          capture_output=True, text=True, timeout=30, stdin=subprocess.DEVNULL)


class OptionConventionTest(unittest.TestCase):
    def test_help_and_version(self):
        for program, usage, _, _ in PROGRAMS:
            with self.subTest(program=program):
                result = run(program, "--help")
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertTrue(result.stdout.startswith(usage), result.stdout[:80])
                result = run(program, "--version")
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (0, f"{program} {VERSION}\n", ""))

    def test_usage_errors_are_one_line_and_status_2(self):
        for program, _, _, valued in PROGRAMS:
            cases = [(["--frobnicate"], "unknown option '--frobnicate'"),
                     (["-h"], "unknown option '-h'"),
                     (["--help=yes"], "--help takes no value")]
            if valued:
                cases.append(([valued], f"{valued} needs a value"))
            for args, why in cases:
                with self.subTest(program=program, args=args):
                    result = run(program, *args)
                    self.assertEqual(result.returncode, 2)
                    self.assertEqual(result.stdout, "")
                    self.assertEqual(result.stderr,
                                     f"{program}: {why} (see {program} --help)\n")

    def test_bench_numbers_are_whole_and_bounded(self):
        # Text, a number past the bound, one that wraps an int, one below the
        # least: each refused, in either of bench's modes.
        cases = [(["--rounds", "3x"], "--rounds needs a whole number from 1 to 100000, not '3x'"),
                 (["--frames", "100001"],
                  "--frames needs a whole number from 1 to 100000, not '100001'"),
                 (["--warmup", "4294967297"],
                  "--warmup needs a whole number from 0 to 100000, not '4294967297'"),
                 (["--seed", "-1"], "--seed needs a whole number from 0 to 4294967295, not '-1'"),
                 (["--ab", "--block", "0"],
                  "--block needs a whole number from 1 to 100000, not '0'"),
                 (["--ab", "--rounds", ""], "--rounds needs a whole number from 1 to 100000, not ''")]
        for args, why in cases:
            with self.subTest(args=args):
                result = run("bench", *args)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (2, "", f"bench: {why} (see bench --help)\n"))

    def test_manual_pages_list_every_option_of_help(self):
        for program, _, page, _ in PROGRAMS:
            if page is None:
                continue
            with self.subTest(program=program):
                help_text = run(program, "--help").stdout
                with open(os.path.join(SOURCE, page)) as f:
                    manual = f.read().replace("\\-", "-")
                # The options section, where a reader looks an option up.
                section = re.search(r"^\.SH OPTIONS\n(.*?)^\.SH ", manual, re.M | re.S)
                self.assertIsNotNone(section, f"{page} has no OPTIONS section")
                manual = section.group(1)
                options = set(re.findall(r"^\s+(--[a-z-]+)", help_text, re.M))
                self.assertIn("--help", options)
                self.assertIn("--version", options)
                for option in sorted(options):
                    self.assertIn(option, manual, f"{page} lacks {option}")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
