"""The Debian package, built by CPack from the build folder: named as Debian
names packages, listing exactly what the install rules install with
Debian's owners and modes, depending on what its binaries link, clean under
lintian, and working when unpacked anywhere.

Usage: test_package.py BUILD_DIR SHOTS_DIR (on a private Xvfb)
"""

import glob
import os
import platform
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import installed_tree as tree

BUILD, SHOTS = None, None
VERSION = "1.0.0"
DEBIAN_ARCH = {"x86_64": "amd64", "aarch64": "arm64", "i686": "i386"}


def run(*args, **kw):
    return subprocess.run(list(args), capture_output=True, text=True, timeout=300, **kw)


class PackageTest(unittest.TestCase, tree.TreeChecks):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="dravelle-package-")
        out = os.path.join(cls.scratch, "out")
        built = run("cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                    "-B", out)
        if built.returncode != 0:
            raise AssertionError("cpack failed:\n" + built.stdout + built.stderr)
        cls.debs = glob.glob(os.path.join(out, "*.deb"))
        cls.deb = cls.debs[0] if len(cls.debs) == 1 else None
        # What the install rules install, as the package's prefix would hold it.
        cls.staged = os.path.join(cls.scratch, "staged")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", "/usr"], check=True,
                       env=dict(os.environ, DESTDIR=cls.staged), stdout=subprocess.DEVNULL)
        cls.shots = SHOTS

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def setUp(self):
        self.assertIsNotNone(self.deb, "cpack made %s, not one package" % self.debs)

    def field(self, name):
        return run("dpkg-deb", "--field", self.deb, name).stdout.strip()

    def test_named_for_its_version_and_architecture(self):
        arch = DEBIAN_ARCH.get(platform.machine(), platform.machine())
        self.assertEqual(os.path.basename(self.deb), "dravelle_%s_%s.deb" % (VERSION, arch))
        self.assertEqual(self.field("Package"), "dravelle")
        self.assertEqual(self.field("Version"), VERSION)
        self.assertEqual(self.field("Architecture"), arch)

    def test_contents_are_what_the_install_rules_install(self):
        listing = run("dpkg-deb", "--contents", self.deb)
        self.assertEqual(listing.returncode, 0, listing.stderr)
        entries = {}
        for line in listing.stdout.splitlines():
            mode, owner, _, _, _, path = line.split(None, 5)
            entries[path[2:].rstrip("/")] = (mode, owner)  # "./usr/bin/" -> "usr/bin"
        entries.pop("", None)

        staged = set()
        for folder, dirs, files in os.walk(self.staged):
            for name in dirs + files:
                staged.add(os.path.relpath(os.path.join(folder, name), self.staged))
        self.assertEqual(sorted(entries), sorted(staged))
        self.assertEqual(sorted(p[len("usr/"):] for p in staged if not os.path.isdir(
            os.path.join(self.staged, p))), tree.EXPECTED_FILES)

        for path, (mode, owner) in sorted(entries.items()):
            with self.subTest(path=path):
                self.assertEqual(owner, "root/root")
                if mode.startswith("d") or path.startswith("usr/bin/"):
                    self.assertEqual(mode[1:], "rwxr-xr-x")
                else:
                    self.assertEqual(mode, "-rw-r--r--")

    def test_depends_on_the_packages_of_the_libraries_it_links(self):
        depends = self.field("Depends")
        print("Depends:", depends)
        self.assertTrue(depends, "no Depends line")
        named = {re.match(r"[\w.+-]+", alt.strip()).group(0)
                 for part in depends.split(",") for alt in part.split("|")}
        with tempfile.TemporaryDirectory() as root:
            subprocess.run(["dpkg", "-x", self.deb, root], check=True)
            for program in ("dravelle", "dravelle-sgiconv"):
                binary = os.path.join(root, "usr", "bin", program)
                needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]",
                                    run("readelf", "-d", binary).stdout)
                self.assertTrue(needed, program)
                for soname in needed:
                    # Every package holding a file of that name, wherever
                    # (the index names /lib or /usr/lib as it was built).
                    owners = run("dpkg", "-S", "*/" + soname).stdout.splitlines()
                    packages = {p.split(":")[0].strip()
                                for line in owners for p in line.split(": ", 1)[0].split(",")}
                    with self.subTest(program=program, library=soname):
                        self.assertTrue(packages & named,
                                        "%s comes from %s, not in Depends: %s"
                                        % (soname, packages, depends))

    def test_lintian_finds_no_error_or_warning(self):
        result = run("lintian", "--info", self.deb)
        print(result.stdout, end="")
        tags = [line for line in result.stdout.splitlines() if re.match(r"^[EW]: ", line)]
        self.assertEqual(tags, [])
        self.assertNotIn(result.returncode, (1, 2), result.stderr)

    def test_unpacked_anywhere_the_demo_runs_from_an_unrelated_folder(self):
        root = os.path.join(self.scratch, "unpacked", "root")
        os.makedirs(root)
        subprocess.run(["dpkg", "-x", self.deb, root], check=True)
        self.prefix = os.path.join(root, "usr")
        self.assert_demo_runs_from_elsewhere("unpacked")
        self.assert_converter_turns_a_picture_into_png()


if __name__ == "__main__":
    BUILD, SHOTS = (os.path.abspath(p) for p in sys.argv[1:3])
    del sys.argv[1:3]
    unittest.main(verbosity=2)
