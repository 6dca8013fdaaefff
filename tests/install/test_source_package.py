"""The Debian source package: a clean copy of the tree built with
`dpkg-buildpackage -us -uc -b` and no network makes the package CPack makes
from the build folder (the same files with the same owners and modes, every
file but the two programs byte for byte, the same control fields), and
lintian finds no error or warning in the source or the binary packages.

Usage: test_source_package.py BUILD_DIR SOURCE_DIR
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

BUILD, SOURCE = None, None
# The build shares the machine with the rest of the suite.
BUILD_JOBS = 4


def run(*args, **kw):
    return subprocess.run(list(args), capture_output=True, text=True, timeout=900, **kw)


def tree_files(source):
    """The tree's own files as a checkout holds them (tracked or new, not
    ignored, not deleted), relative to source."""
    listed = run("git", "-C", source, "ls-files", "-z", "--cached", "--others",
                 "--exclude-standard")
    if listed.returncode != 0:
        # A plain copy of the tree (the mutation runner's scratch copy holds
        # just the checkout's files): every file but the build folders'.
        found = []
        for folder, subfolders, names in os.walk(source):
            subfolders[:] = [d for d in subfolders
                             if d != ".git" and d != "build" and not d.startswith("build-")]
            found += [os.path.relpath(os.path.join(folder, n), source) for n in names]
        return sorted(found)
    return [name for name in listed.stdout.split("\0")
            if name and os.path.isfile(os.path.join(source, name))]


def contents(deb):
    """{path: (mode, owner)} of a package's files and folders."""
    listing = run("dpkg-deb", "--contents", deb)
    assert listing.returncode == 0, listing.stderr
    entries = {}
    for line in listing.stdout.splitlines():
        mode, owner, _, _, _, path = line.split(None, 5)
        entries[path[2:].rstrip("/")] = (mode, owner)  # "./usr/bin/" -> "usr/bin"
    entries.pop("", None)
    return entries


def fields(deb):
    """The control fields, each folded back into one string."""
    text = run("dpkg-deb", "--field", deb).stdout
    found, name = {}, None
    for line in text.splitlines():
        if not line.strip():
            continue
        if line.startswith((" ", "\t")):
            found[name] += "\n" + line
        else:
            name, value = line.split(":", 1)
            found[name] = value.strip()
    return found


def changelog_version(tree):
    return run("dpkg-parsechangelog", "--show-field", "Version", cwd=tree).stdout.strip()


def lintian_tags(path):
    result = run("lintian", "--info", path)
    print(result.stdout, end="")
    return [line for line in result.stdout.splitlines() if line[:3] in ("E: ", "W: ")]


class SourcePackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="dravelle-source-package-")
        tree = os.path.join(cls.scratch, "dravelle")
        for name in tree_files(SOURCE):
            os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
            shutil.copy2(os.path.join(SOURCE, name), os.path.join(tree, name))

        # The source package first, from the clean copy.
        made = run("dpkg-source", "--build", "dravelle", cwd=cls.scratch)
        assert made.returncode == 0, made.stdout + made.stderr
        cls.dsc = os.path.join(cls.scratch, "dravelle_%s.dsc" % changelog_version(tree))

        # No network: the build runs in a network namespace of its own.
        env = {k: v for k, v in os.environ.items() if not k.startswith(("CMAKE", "MAKE"))}
        env["DEB_BUILD_OPTIONS"] = "parallel=%d" % BUILD_JOBS
        start = time.monotonic()
        built = run("unshare", "--net", "--map-root-user", "dpkg-buildpackage", "-us", "-uc",
                    "-b", cwd=tree, env=env)
        print("dpkg-buildpackage took %.0f s" % (time.monotonic() - start))
        assert built.returncode == 0, built.stdout[-4000:] + built.stderr[-4000:]
        cls.changes = glob.glob(os.path.join(cls.scratch, "*.changes"))
        debs = [d for d in glob.glob(os.path.join(cls.scratch, "*.deb")) if "-dbgsym_" not in d]
        assert len(debs) == 1, debs
        cls.deb = debs[0]

        out = os.path.join(cls.scratch, "cpack")
        packed = run("cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                     "-B", out)
        assert packed.returncode == 0, packed.stdout + packed.stderr
        (cls.cpack_deb,) = glob.glob(os.path.join(out, "*.deb"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_same_files_owners_and_modes_as_the_cpack_package(self):
        self.assertEqual(contents(self.deb), contents(self.cpack_deb))

    def test_same_bytes_but_the_programs(self):
        unpacked = {}
        for label, deb in (("debhelper", self.deb), ("cpack", self.cpack_deb)):
            unpacked[label] = os.path.join(self.scratch, "unpacked-" + label)
            subprocess.run(["dpkg", "-x", deb, unpacked[label]], check=True)
        compared = 0
        for path, (mode, _) in sorted(contents(self.deb).items()):
            if mode.startswith("d") or path.startswith("usr/bin/"):
                continue
            with self.subTest(path=path):
                with open(os.path.join(unpacked["debhelper"], path), "rb") as ours, \
                        open(os.path.join(unpacked["cpack"], path), "rb") as theirs:
                    self.assertTrue(ours.read() == theirs.read(), "%s differs" % path)
                compared += 1
        self.assertGreater(compared, 20)

    def test_same_control_fields(self):
        ours, theirs = fields(self.deb), fields(self.cpack_deb)
        # Each tool sums the sizes its own way.
        ours.pop("Installed-Size")
        theirs.pop("Installed-Size")
        self.assertEqual(ours, theirs)

    def test_lintian_finds_no_error_or_warning_in_source_or_binaries(self):
        self.assertEqual(lintian_tags(self.dsc), [])
        self.assertEqual(len(self.changes), 1)
        self.assertEqual(lintian_tags(self.changes[0]), [])


if __name__ == "__main__":
    BUILD, SOURCE = (os.path.abspath(p) for p in sys.argv[1:3])
    del sys.argv[1:3]
    unittest.main(verbosity=2)
