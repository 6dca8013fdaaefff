"""`cmake --install` into a scratch prefix, the tree then moved elsewhere:
exactly the expected files, no path of the build or source folder in any of
them, a valid desktop entry and AppStream metadata, icons of the sizes their folders claim, manual
pages that render cleanly and cover the options, and the installed demo and
converter working from an unrelated folder.

Usage: test_install_tree.py BUILD_DIR SOURCE_DIR SHOTS_DIR (on a private Xvfb)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import installed_tree as tree

BUILD, SOURCE, SHOTS = None, None, None

# Options as a --help text lists them: a dash or two and a letter, not inside
# a word ("16-bit", "dravelle-sgiconv").
OPTION_RE = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)")

# What the demo's page must cover besides its options.
MENU_LABELS = ["Toggle Surface", "Toggle Track", "Toggle Buildings", "Toggle Signs",
               "Toggle Fog", "Toggle Reflections", "Toggle Shadows", "Toggle Cars",
               "Toggle Debug Mode", "Program Info...", "Turn off All Features!", "Exit Program"]
PAGE_SECTIONS = ["OPTIONS", "KEYS", "MOUSE", "MENU", "FILES", "ENVIRONMENT", "EXIT STATUS"]


def render_page(path):
    """The page as man shows it, unhyphenated and ragged so words stay whole,
    with groff's hyphen and minus signs as plain dashes; and man's warnings."""
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
    result = subprocess.run(["man", "--warnings", "--nh", "--nj", "-l", path], env=env,
                            capture_output=True, text=True, timeout=60)
    text = result.stdout.replace("\u2010", "-").replace("\u2212", "-")
    return result.returncode, text, result.stderr


def desktop_entry_keys(path):
    with open(path) as f:
        return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)


class InstallTreeTest(unittest.TestCase, tree.TreeChecks):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="dravelle-install-")
        staged = os.path.join(cls.scratch, "staged")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", staged], check=True,
                       stdout=subprocess.DEVNULL, timeout=120)
        # Moved after installing: nothing may depend on where it was put.
        cls.prefix = os.path.join(cls.scratch, "moved", "tree")
        os.makedirs(os.path.dirname(cls.prefix))
        os.rename(staged, cls.prefix)
        cls.shots = SHOTS

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_exactly_the_expected_files(self):
        self.assert_installs_exactly_the_expected_files()

    def test_no_file_names_the_build_or_source_folder(self):
        self.assertEqual(tree.files_naming(self.prefix, [BUILD, SOURCE]), [])

    def test_desktop_entry_is_valid_and_names_what_is_installed(self):
        entry = os.path.join(self.prefix, "share", "applications", "dravelle.desktop")
        result = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        keys = desktop_entry_keys(entry)
        self.assertTrue(os.access(self.program(keys["Exec"].split()[0]), os.X_OK))
        self.assertEqual(keys["Icon"], "dravelle")
        self.assertEqual(keys["Terminal"], "false")

    def test_appstream_metadata_is_valid_and_names_what_is_installed(self):
        metainfo = os.path.join(self.prefix, "share", "metainfo", "dravelle.metainfo.xml")
        result = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo],
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        # Pedantic notes are fine; warnings and errors are not.
        self.assertEqual([line for line in result.stdout.splitlines()
                          if re.match(r"^[EW]: ", line)], [])

        component = ElementTree.parse(metainfo).getroot()
        self.assertEqual(component.get("type"), "desktop-application")
        for needed in ("id", "name", "summary", "description", "metadata_license",
                       "project_license"):
            with self.subTest(needed=needed):
                element = component.find(needed)
                self.assertTrue(element is not None and "".join(element.itertext()).strip())
        # The licence the package's copyright file gives the files (Expat is
        # SPDX's MIT).
        with open(os.path.join(self.prefix, "share", "doc", "dravelle", "copyright")) as f:
            self.assertIn("License: Expat", f.read())
        self.assertEqual(component.findtext("project_license"), "MIT")
        self.assertEqual(component.find("content_rating").get("type"), "oars-1.1")

        # A software centre starts the program through the installed entry,
        # under the entry's own name.
        launchable = component.find("launchable")
        self.assertEqual(launchable.get("type"), "desktop-id")
        entry = os.path.join(self.prefix, "share", "applications", launchable.text)
        self.assertTrue(os.path.isfile(entry), launchable.text)
        keys = desktop_entry_keys(entry)
        self.assertEqual(component.findtext("name"), keys["Name"])
        for binary in component.iterfind("provides/binary"):
            self.assertTrue(os.access(self.program(binary.text), os.X_OK), binary.text)

        # Each screenshot is one of the README's pictures, at its own size.
        images = component.findall("screenshots/screenshot/image")
        self.assertTrue(images)
        with open(os.path.join(SOURCE, "README.md")) as f:
            readme = f.read()
        for image in images:
            with self.subTest(image=image.text):
                self.assertRegex(image.text, r"^https://")
                name = "docs/pictures/" + image.text.rsplit("/", 1)[1]
                self.assertIn("(%s)" % name, readme)
                picture = os.path.join(SOURCE, name)
                self.assertEqual(tree.png_size(picture),
                                 (int(image.get("width")), int(image.get("height"))))

    def test_icons_are_pngs_of_the_sizes_they_claim(self):
        for size in tree.ICON_SIZES:
            path = os.path.join(self.prefix, "share", "icons", "hicolor", "%dx%d" % (size, size),
                                "apps", "dravelle.png")
            with self.subTest(size=size):
                self.assertEqual(tree.png_size(path), (size, size))
                with tree.Image.open(path) as icon:
                    self.assertEqual(icon.mode, "RGBA")
                    # Transparent corners round the rounded tile, opaque middle.
                    self.assertEqual(icon.getpixel((0, 0))[3], 0)
                    self.assertEqual(icon.getpixel((size // 2, size // 2))[3], 255)

    def test_manual_pages_render_cleanly_and_cover_every_option(self):
        cases = [
            # page, program whose --help lists the options
            ("share/man/man6/dravelle.6.gz", "dravelle"),
            ("share/man/man1/dravelle-sgiconv.1.gz", "dravelle-sgiconv"),
        ]
        for page, program in cases:
            with self.subTest(page=page):
                status, text, warnings = render_page(os.path.join(self.prefix, page))
                self.assertEqual((status, warnings), (0, ""))
                help_run = subprocess.run([self.program(program), "--help"], capture_output=True,
                                          text=True, timeout=20, stdin=subprocess.DEVNULL)
                self.assertEqual(help_run.returncode, 0, help_run.stderr)
                options = set(OPTION_RE.findall(help_run.stdout))
                self.assertTrue(options, "no options in %s --help" % program)
                for option in sorted(options):
                    found = re.search(r"(?<![\w-])%s(?![\w-])" % re.escape(option), text)
                    self.assertTrue(found, "%s is not in %s" % (option, page))

    def test_demo_page_covers_keys_menu_pictures_and_statuses(self):
        _, text, _ = render_page(os.path.join(self.prefix, "share/man/man6/dravelle.6.gz"))
        flat = " ".join(text.split())
        for needed in PAGE_SECTIONS + MENU_LABELS + tree.PICTURES + ["Esc", "F12", "Insert",
                                                                     "Home", "DISPLAY"]:
            self.assertIn(needed, flat)
        statuses = re.search(r"EXIT STATUS(.*?)SEE ALSO", text, re.S).group(1).split()
        for status in ("0", "1", "2"):
            self.assertIn(status, statuses)

    def test_converter_turns_an_installed_picture_into_png(self):
        self.assert_converter_turns_a_picture_into_png()

    def test_demo_runs_from_an_unrelated_folder(self):
        self.assert_demo_runs_from_elsewhere("installed")

    def test_windows_carry_the_entrys_class_and_the_installed_icon(self):
        self.assert_windows_carry_the_entrys_class_and_the_installed_icon()

    def test_pictures_in_the_working_folder_come_first(self):
        self.assert_working_folder_pictures_come_first()


if __name__ == "__main__":
    BUILD, SOURCE, SHOTS = (os.path.abspath(p) for p in sys.argv[1:4])
    del sys.argv[1:4]
    unittest.main(verbosity=2)
