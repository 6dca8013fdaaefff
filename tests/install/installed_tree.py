"""Shared checks of an installed dravelle tree: the files the install rules
put there, and the installed demo and converter run from somewhere else.

The tree is what `cmake --install` makes under a prefix, or what the Debian
package unpacks to under usr/. The demo is run on the X display of the test
(scripts/with_xvfb.sh gives each test its own) through the end-to-end
driver of tests/e2e.
"""

import os
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import dravelle_e2e as e2e  # noqa: E402

from PIL import Image  # noqa: E402

PICTURES = ["gravel1.rgb", "grass2.rgb", "stone3.rgb", "duvidov.rgb", "vok_id.rgb",
            "dorvane.rgb", "vok_dis.rgb", "opengl1.rgb", "banner.rgb", "info.rgb"]
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]

# Every file an install holds, relative to its prefix, and nothing else.
EXPECTED_FILES = sorted(
    ["bin/dravelle", "bin/dravelle-sgiconv",
     "share/applications/dravelle.desktop",
     "share/metainfo/dravelle.metainfo.xml",
     "share/man/man6/dravelle.6.gz", "share/man/man1/dravelle-sgiconv.1.gz",
     "share/doc/dravelle/copyright", "share/doc/dravelle/changelog.gz"]
    + ["share/dravelle/" + name for name in PICTURES]
    + ["share/icons/hicolor/%dx%d/apps/dravelle.png" % (s, s) for s in ICON_SIZES])

# A window counts as drawn when this share of its pixels is not black.
DRAWN_SHARE = 0.2
NEAR_BLACK = 24


def files_under(root):
    """Regular files and symlinks under root, relative, sorted."""
    found = []
    for folder, _, names in os.walk(root):
        for name in names:
            found.append(os.path.relpath(os.path.join(folder, name), root))
    return sorted(found)


def files_naming(root, needles):
    """The files under root whose bytes contain any of the needles."""
    hits = []
    for name in files_under(root):
        with open(os.path.join(root, name), "rb") as f:
            data = f.read()
        for needle in needles:
            if needle.encode() in data:
                hits.append("%s names %s" % (name, needle))
    return hits


def png_size(path):
    """(width, height) from a PNG's header, or None if it is not a PNG."""
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def sgi_size(path):
    """(width, height) from an SGI image file's header."""
    with open(path, "rb") as f:
        head = f.read(12)
    magic, _, _, _, width, height = struct.unpack(">hbbHHH", head[:10])
    assert magic == 474, "%s is not an SGI image file" % path
    return width, height


def screenshot(window, path):
    """What the X server shows of the window, saved as PNG; returns the image."""
    xwd = subprocess.run(["xwd", "-id", str(window), "-silent"], capture_output=True,
                         check=True, timeout=20).stdout
    subprocess.run(["convert", "xwd:-", "png:" + path], input=xwd, check=True, timeout=20)
    return Image.open(path).convert("RGB")


def drawn_share(image):
    """Share of the pixels that are not (nearly) black."""
    pixels = list(image.getdata())
    lit = sum(1 for p in pixels if max(p) > NEAR_BLACK)
    return lit / len(pixels)


class TreeChecks:
    """Mixed into a unittest.TestCase that sets self.prefix (the installed
    tree's prefix) and self.shots (a folder for the screenshots)."""

    def program(self, name):
        return os.path.join(self.prefix, "bin", name)

    def assert_installs_exactly_the_expected_files(self):
        self.assertEqual(files_under(self.prefix), EXPECTED_FILES)

    def assert_demo_runs_from_elsewhere(self, label):
        """Starts the installed demo in an empty folder, switches on every
        texture and the information picture (each reads its picture file, and
        a missing one ends the demo with status 1), and checks both windows
        draw the scene. Screenshots go to shots/LABEL-main.png and
        shots/LABEL-driver.png."""
        with tempfile.TemporaryDirectory(prefix="dravelle-elsewhere-") as elsewhere:
            with e2e.Dravelle(self.program("dravelle"), elsewhere) as demo:
                demo.wait_windows(timeout=20)
                for entry in (e2e.MENU_SURFACE, e2e.MENU_TRACK, e2e.MENU_BUILDINGS,
                              e2e.MENU_SIGNS):
                    demo.choose(entry)
                # A few seconds of racing with every picture in use.
                time.sleep(3)
                self.assertTrue(demo.running(), "the demo ended: " + demo.stderr_text())
                os.makedirs(self.shots, exist_ok=True)
                for window, name in ((demo.main_window, "main"),
                                     (demo.driver_window, "driver")):
                    path = os.path.join(self.shots, "%s-%s.png" % (label, name))
                    share = drawn_share(screenshot(window, path))
                    self.assertGreater(share, DRAWN_SHARE, "%s looks black (%s)" % (name, path))
                demo.choose(e2e.MENU_INFO)
                time.sleep(1)
                self.assertTrue(demo.running(), "the demo ended: " + demo.stderr_text())
                self.assertEqual(demo.stderr_text(), "")
                demo.keys("Escape")
                self.assertEqual(demo.wait_exit(), 0)
                self.assertEqual(os.listdir(elsewhere), [], "the demo wrote into its folder")

    def assert_windows_carry_the_entrys_class_and_the_installed_icon(self):
        """Both windows of the installed demo carry the class the desktop
        entry's StartupWMClass names and, at each size that is also
        installed in the icon theme, exactly that icon."""
        entry = os.path.join(self.prefix, "share", "applications", "dravelle.desktop")
        with open(entry) as f:
            keys = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        with tempfile.TemporaryDirectory(prefix="dravelle-elsewhere-") as elsewhere:
            with e2e.Dravelle(self.program("dravelle"), elsewhere) as demo:
                demo.wait_windows(timeout=20)
                for window in (demo.driver_window, demo.main_window):
                    # Set just after freeglut shows the window.
                    e2e.wait_until(lambda: e2e.wm_class(window), e2e.DEFAULT_TIMEOUT,
                                   "WM_CLASS")
                    self.assertEqual(e2e.wm_class(window),
                                     (os.path.basename(keys["Exec"]), keys["StartupWMClass"]))
                    icons = e2e.window_icons(window)
                    compared = 0
                    for size in ICON_SIZES:
                        if size not in icons:
                            continue
                        path = os.path.join(self.prefix, "share", "icons", "hicolor",
                                            "%dx%d" % (size, size), "apps", "dravelle.png")
                        with Image.open(path) as png:
                            expected = [a << 24 | r << 16 | g << 8 | b
                                        for r, g, b, a in png.convert("RGBA").getdata()]
                        self.assertEqual(icons[size], expected, "the %d-pixel icon" % size)
                        compared += 1
                    self.assertGreaterEqual(compared, 3, sorted(icons))

    def assert_working_folder_pictures_come_first(self):
        """A folder holding a picture file of its own is used instead of the
        installed pictures: a spoilt info.rgb there ends the demo, naming it,
        when the information picture is first shown."""
        with tempfile.TemporaryDirectory(prefix="dravelle-own-") as own:
            with open(os.path.join(own, "info.rgb"), "wb") as f:
                f.write(b"\x01\xda\x00")
            with e2e.Dravelle(self.program("dravelle"), own) as demo:
                demo.wait_windows(timeout=20)
                demo.choose(e2e.MENU_INFO)
                self.assertEqual(demo.wait_exit(timeout=20), 1)
                self.assertIn("info.rgb", demo.stderr_text())

    def assert_converter_turns_a_picture_into_png(self):
        picture = os.path.join(self.prefix, "share", "dravelle", "banner.rgb")
        with tempfile.TemporaryDirectory(prefix="dravelle-convert-") as work:
            out = os.path.join(work, "banner.png")
            result = subprocess.run([self.program("dravelle-sgiconv"), picture, out],
                                    cwd=work, capture_output=True, text=True, timeout=30)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(png_size(out), sgi_size(picture))
            with Image.open(out) as png:
                colours = png.convert("RGB").getcolors(maxcolors=1 << 20)
            self.assertGreater(len(colours), 16, "the converted banner is nearly plain")
