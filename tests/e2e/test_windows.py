"""The two windows: titles, sizes and positions, also as -geometry and
-iconic ask; the driver window takes no input; Esc in the main window ends
the program with status 0."""

import time
import unittest

import dravelle_e2e as e2e


class WindowsTest(unittest.TestCase):
    def test_windows_have_their_titles_sizes_and_positions(self):
        program = e2e.start_program(self)
        cases = [
            # title, (x, y, width, height)
            (e2e.DRIVER_TITLE, (620, 300, 300, 300)),
            (e2e.MAIN_TITLE, (0, 0, 600, 400)),
        ]
        for title, geometry in cases:
            with self.subTest(title=title):
                ids = e2e.search_visible("^%s$" % title)
                self.assertEqual(len(ids), 1, "exactly one window titled %r" % title)
                # The search is case-blind; the title itself is not.
                self.assertEqual(e2e.xdotool("getwindowname", ids[0]).rstrip("\n"), title)
                self.assertEqual(e2e.window_geometry(ids[0]), geometry)
        self.assertTrue(program.running())

    def test_windows_carry_the_programs_class_and_icon(self):
        program = e2e.start_program(self)
        for window in (program.driver_window, program.main_window):
            with self.subTest(window=window):
                # The program's name, and the class a desktop entry names;
                # set just after freeglut shows the window.
                e2e.wait_until(lambda: e2e.wm_class(window), e2e.DEFAULT_TIMEOUT, "WM_CLASS")
                self.assertEqual(e2e.wm_class(window), ("dravelle", "Dravelle"))
                icons = e2e.window_icons(window)
                # The sizes a taskbar and a window list ask for.
                for size in (16, 32, 48):
                    self.assertIn(size, icons)
                for size, pixels in icons.items():
                    # Transparent corners round the tile, an opaque middle.
                    self.assertEqual(pixels[0] >> 24, 0, size)
                    self.assertEqual(pixels[(size // 2) * size + size // 2] >> 24, 255, size)

    def test_geometry_sizes_and_places_the_main_window(self):
        screen_width, screen_height = e2e.screen_size()
        cases = [
            # -geometry, the main window's (x, y, width, height)
            ("320x200+40+50", (40, 50, 320, 200)),
            ("+25+35", (25, 35, 600, 400)),
            ("500x300", (0, 0, 500, 300)),
            ("200x100-0-0", (screen_width - 200, screen_height - 100, 200, 100)),
            ("200x100-10+5", (screen_width - 210, 5, 200, 100)),
        ]
        for geometry, expected in cases:
            with self.subTest(geometry=geometry):
                program = e2e.Dravelle(args=["-geometry", geometry])
                try:
                    program.wait_windows()
                    self.assertEqual(e2e.window_geometry(program.main_window), expected)
                    # Driver View keeps its own.
                    self.assertEqual(e2e.window_geometry(program.driver_window),
                                     (620, 300, 300, 300))
                finally:
                    program.close()

    def test_iconic_starts_both_windows_iconified(self):
        e2e.start_window_manager(self)
        program = e2e.Dravelle(args=["-iconic"])
        self.addCleanup(program.close)

        def both_iconic():
            if not program.running():
                raise AssertionError("the program ended: %s" % program.stderr_text())
            windows = [e2e.search_all("^%s$" % title)
                       for title in (e2e.DRIVER_TITLE, e2e.MAIN_TITLE)]
            return all(len(ids) == 1 and e2e.wm_state(ids[0]) == "Iconic" for ids in windows)
        e2e.wait_until(both_iconic, e2e.DEFAULT_TIMEOUT, "both windows iconified")
        self.assertEqual(e2e.search_visible("^%s$|^%s$" % (e2e.DRIVER_TITLE, e2e.MAIN_TITLE)),
                         [])

    def test_driver_view_ignores_keys_and_the_right_button(self):
        program = e2e.start_program(self)
        program.enable_debug()

        # Right button over the driver window: no menu opens.
        e2e.xdotool("mousemove", "--window", program.driver_window, 150, 150, "click", 3)
        time.sleep(0.3)
        self.assertEqual(e2e.search_visible("^%s$" % e2e.MENU_NAME), [])

        # A (speed), R and Esc (exit) sent to the driver window change nothing:
        # car2 keeps its start corners and the program keeps running.
        program.keys("a", "a", "Escape", window=program.driver_window)
        mark = program.mark()
        blocks = program.wait_ticks(10, mark, timeout=20)
        corners = [b for b in blocks if b.kind == "corners"]
        self.assertTrue(corners)
        for block in corners:
            self.assertEqual(block.c2x, e2e.CAR2_START_CORNERS_X)
            self.assertEqual(block.c2z, e2e.CAR2_START_CORNERS_Z)
        self.assertTrue(program.running())

    def test_escape_in_the_main_window_exits_with_status_0(self):
        program = e2e.start_program(self)
        program.keys("Escape")
        self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    e2e.run_tests()
