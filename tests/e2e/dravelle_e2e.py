"""Drive the real dravelle program on an X display with xdotool and read its
debug lines back from its standard output.

Every test script runs as: python3 test_xxx.py PATH_TO_DRAVELLE PICTURES_DIR
(on a private Xvfb started by scripts/with_xvfb.sh). The program is started
under `stdbuf -oL` so that each debug line reaches the output file as soon as
it is printed, and the file is read incrementally while the program runs.
"""

import contextlib
import math
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

DRIVER_TITLE = "Driver View"
MAIN_TITLE = "Dravelle Simulation"
MENU_NAME = "freeglut menu"

# Pop-up menu layout: entries 25 pixels high under a 2-pixel border, the menu's
# top-left at the pointer where the right button was clicked.
MENU_BORDER = 2
MENU_ENTRY_HEIGHT = 25
MENU_ENTRY_COUNT = 14

# Menu entries by position, top to bottom (1-based).
MENU_SURFACE, MENU_TRACK, MENU_BUILDINGS, MENU_SIGNS = 1, 2, 3, 4
MENU_FOG, MENU_REFLECTIONS, MENU_SHADOWS, MENU_CARS = 5, 6, 7, 8
MENU_SEPARATOR_1, MENU_DEBUG, MENU_INFO, MENU_ALL_OFF = 9, 10, 11, 12
MENU_SEPARATOR_2, MENU_EXIT = 13, 14

# Where the right button is clicked to open the menu: high enough in the main
# window that the whole menu fits on the screen below it.
MENU_OPEN_POINT = (300, 20)

# car2's footprint corners at the start (centre (5, 0), heading 0), as the
# debug lines print them.
CAR2_START_CORNERS_X = (4.55, 5.45, 4.55, 5.45)
CAR2_START_CORNERS_Z = (-0.75, -0.75, 0.75, 0.75)

SPEED_STEP = 0.03
STEER_STEP = 6.0

DEFAULT_TIMEOUT = 10.0
POLL = 0.02


def argv_paths():
    """The program and the pictures folder from the command line; the rest of
    argv is left to unittest."""
    if len(sys.argv) < 3:
        sys.exit("usage: %s PATH_TO_DRAVELLE PICTURES_DIR [unittest args]" % sys.argv[0])
    binary, pictures = sys.argv[1], sys.argv[2]
    del sys.argv[1:3]
    return os.path.abspath(binary), os.path.abspath(pictures)


def run_tests():
    """Entry point of each test script."""
    global BINARY, PICTURES
    BINARY, PICTURES = argv_paths()
    unittest.main(verbosity=2)


BINARY = None
PICTURES = None


# --------------------------------------------------------------------------
# X helpers
# --------------------------------------------------------------------------

def xdotool(*args, timeout=DEFAULT_TIMEOUT, check=True):
    result = subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True,
                            text=True, timeout=timeout)
    if check and result.returncode != 0:
        raise RuntimeError("xdotool %s failed (%d): %s" %
                           (" ".join(map(str, args)), result.returncode, result.stderr.strip()))
    return result.stdout


def search_visible(name_regex):
    """Ids of the visible windows whose name matches the (case-insensitive)
    regex."""
    out = xdotool("search", "--onlyvisible", "--name", name_regex, check=False)
    return [int(w) for w in out.split()]


def search_all(name_regex):
    """Ids of the windows, mapped or not, whose name matches the regex."""
    out = xdotool("search", "--name", name_regex, check=False)
    return [int(w) for w in out.split()]


def xprop(window_id, *properties):
    """What xprop prints for the properties of a window."""
    return subprocess.run(["xprop", "-id", str(window_id)] + list(properties),
                          capture_output=True, text=True, timeout=DEFAULT_TIMEOUT,
                          check=True).stdout


def wm_class(window_id):
    """The (instance, class) pair of a window's WM_CLASS, or None."""
    match = re.search(r'= "([^"]*)", "([^"]*)"', xprop(window_id, "WM_CLASS"))
    return (match.group(1), match.group(2)) if match else None


def window_icons(window_id):
    """The icons of a window's _NET_WM_ICON: {size: [0xAARRGGBB, ...]}, rows
    top first, for square icons. Raises AssertionError when the property is
    missing or not whole icons."""
    out = xprop(window_id, "-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON")
    if "=" not in out:
        raise AssertionError("no _NET_WM_ICON: %r" % out)
    values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
    icons = {}
    i = 0
    while i < len(values):
        if i + 2 > len(values):
            raise AssertionError("an icon cut short at %d" % i)
        width, height = values[i], values[i + 1]
        pixels = values[i + 2:i + 2 + width * height]
        if width != height or width < 1 or len(pixels) != width * height:
            raise AssertionError("not a whole square icon at %d: %d x %d" % (i, width, height))
        icons[width] = pixels
        i += 2 + width * height
    return icons


def wm_state(window_id):
    """The ICCCM state a window manager gave the window ("Normal", "Iconic"),
    or None before it has given one."""
    match = re.search(r"window state: (\w+)", xprop(window_id, "WM_STATE"))
    return match.group(1) if match else None


def screen_size():
    """(width, height) of the X screen."""
    _, _, width, height = window_geometry("root")
    return width, height


def start_window_manager(test_case):
    """Starts openbox on the test's display for the rest of the test and
    waits until it manages the screen."""
    manager = subprocess.Popen(["openbox", "--sm-disable"], stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)

    def stop():
        manager.terminate()
        manager.wait(timeout=DEFAULT_TIMEOUT)
        # The next program must not find a manager that is gone (freeglut
        # asks the window the root names, and dies of the error).
        subprocess.run(["xprop", "-root", "-remove", "_NET_SUPPORTING_WM_CHECK"],
                       timeout=DEFAULT_TIMEOUT, check=True)
    test_case.addCleanup(stop)

    def running():
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
                             text=True, timeout=DEFAULT_TIMEOUT).stdout
        return "window id" in out
    wait_until(running, DEFAULT_TIMEOUT, "the window manager")


def window_geometry(window_id):
    """(x, y, width, height) of a window (or of "root") as xwininfo reports
    it (absolute upper-left corner)."""
    which = ["-root"] if window_id == "root" else ["-id", str(window_id)]
    out = subprocess.run(["xwininfo"] + which, capture_output=True, text=True,
                         timeout=DEFAULT_TIMEOUT, check=True).stdout
    fields = {}
    for key, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                       ("w", "Width"), ("h", "Height")):
        match = re.search(r"^\s*%s:\s*(-?\d+)" % re.escape(label), out, re.M)
        if not match:
            raise RuntimeError("xwininfo gave no %s:\n%s" % (label, out))
        fields[key] = int(match.group(1))
    return fields["x"], fields["y"], fields["w"], fields["h"]


def capture(window_id):
    """The window as the X server shows it after its last swap, as a Pillow
    RGB image (rows top first). With multisampling this is the resolved
    picture, which the back buffer glReadPixels reads need not be."""
    import io
    from PIL import Image
    xwd = subprocess.run(["xwd", "-id", str(window_id), "-silent"], capture_output=True,
                         check=True, timeout=DEFAULT_TIMEOUT).stdout
    png = subprocess.run(["convert", "xwd:-", "png:-"], input=xwd, capture_output=True,
                         check=True, timeout=DEFAULT_TIMEOUT).stdout
    return Image.open(io.BytesIO(png)).convert("RGB")


# --------------------------------------------------------------------------
# Where a world point shows in a window
# --------------------------------------------------------------------------

# Both windows' perspective: 60 degrees of view at the window's aspect, and
# the near and far planes.
FIELD_OF_VIEW = 60.0
NEAR, FAR = 0.5, 80.0
# The main window's start camera (eye, center, up): straight down on the
# oval with +x towards the top of the window.
TOP_VIEW = ((0, 20, 0), (0, 0, 0), (1, 0, 0))


def _sub(a, b):
    return [x - y for x, y in zip(a, b)]


def _dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def _cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def _normalise(a):
    length = math.sqrt(_dot(a, a))
    return [x / length for x in a]


def window_point(point, camera, size):
    """Window coordinates (x to the right, y up from the bottom edge, in
    pixels) of a world point seen by camera (eye, center, up) as gluLookAt
    and gluPerspective place it in a window of size (width, height)."""
    eye, center, up = camera
    f = _normalise(_sub(center, eye))
    s = _normalise(_cross(f, up))
    u = _cross(s, f)
    d = _sub(point, eye)
    x, y, z = _dot(s, d), _dot(u, d), -_dot(f, d)
    assert NEAR < -z < FAR, "point outside the view volume"
    width, height = size
    cot = 1 / math.tan(math.radians(FIELD_OF_VIEW / 2))
    return ((cot / (width / height) * x / -z + 1) / 2 * width,
            (cot * y / -z + 1) / 2 * height)


def pixel_at(window_xy, size):
    """(column, row) of the captured image, whose rows run downwards, of the
    pixel a window point falls in."""
    return int(math.floor(window_xy[0])), size[1] - 1 - int(math.floor(window_xy[1]))


def image_pixel(point, camera, size):
    """Where a world point lands in a captured image of a window."""
    return pixel_at(window_point(point, camera, size), size)


# A guard against a hang: each capture is two processes, slow on a busy machine.
STEADY_TIMEOUT = 60.0


def steady_capture(window_id, timeout=STEADY_TIMEOUT):
    """The window as the X server shows it once two captures in a row agree:
    for a window that has stopped changing (a stopped replay, a menu), its
    picture once every frame sent has arrived."""
    last = [None]

    def settled():
        image = capture(window_id)
        same = last[0] is not None and image.tobytes() == last[0].tobytes()
        last[0] = image
        return image if same else None
    return wait_until(settled, timeout, "a steady picture")


@contextlib.contextmanager
def tiny_file_system(folder, size, read_only=False):
    """A tmpfs of `size` mounted on `folder` (read-only if asked), or None
    where mounting is not permitted."""
    options = "size=%s%s" % (size, ",ro" if read_only else "")
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", options, "tmpfs", folder],
                             capture_output=True).returncode == 0
    try:
        yield folder if mounted else None
    finally:
        if mounted:
            subprocess.run(["umount", folder], check=True)


def wait_until(condition, timeout, what):
    """Polls condition() until it returns something true; returns that value
    or raises AssertionError after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(POLL)


# --------------------------------------------------------------------------
# Debug line grammar
# --------------------------------------------------------------------------

NUM = r"(-?\d+\.\d+)"
CORNERS_RE = {
    prefix: re.compile(r"^%s_1: %s\t%s_2: %s\t%s_3: %s\t%s_4: %s$" %
                       (prefix, NUM, prefix, NUM, prefix, NUM, prefix, NUM))
    for prefix in ("1x", "1z", "2x", "2z")
}
ROTATION_RE = re.compile(r"^rotation = (-?\d+)$")
LEFT_LIMIT_RE = re.compile(r"^left_limit = (-?\d+)$")
RIGHT_LIMIT_RE = re.compile(r"^right_limit = (-?\d+)$")
COLLISION_RE = re.compile(r"^COLLISION #([1-4])!!!$")
VEL_RAND_RE = re.compile(r"^vel_rand1 = (\d\.\d{4})$")
GOING_CURVE_RE = re.compile(r"^Going curve car#1!$")
GOING_UP_RE = re.compile(r"^Going up car#1: car1\.pos_z = %s$" % NUM)
GOING_DOWN_RE = re.compile(r"^Going down car#1: car1\.pos_z = %s$" % NUM)
FLAG_RE = re.compile(r"^Flag #([1-6])$")
POSITION_RE = re.compile(r"^Position: car1\.pos_x = %s pos_y = %s car1\.pos_z = %s "
                         r"rad_dist1 = %s$" % (NUM, NUM, NUM, NUM))
THETA_RE = re.compile(r"^theta1 = %s$" % NUM)
MOUSE_X_RE = re.compile(r"^x value = (-?\d+)$")
TURN_ANGLE_RE = re.compile(r"^car2\.turn_angle = %s$" % NUM)
MENU_LINE_RE = re.compile(r"^[A-Z_]+_CHOICE$")


class Block:
    """One group of debug lines printed by one operation of the program.

    kind is "tick" (simulation tick), "place" (one placement of car1),
    "corners" (the four footprint lines), "mouse" (one motion event) or
    "menu" (one menu line); `line` is the index of its first line.
    """

    def __init__(self, kind, line, **fields):
        self.kind = kind
        self.line = line
        self.__dict__.update(fields)

    def __repr__(self):
        fields = {k: v for k, v in self.__dict__.items() if k not in ("kind", "line")}
        return "Block(%s @%d %s)" % (self.kind, self.line, fields)


class GrammarError(AssertionError):
    pass


def _floats(match):
    return tuple(float(g) for g in match.groups())


def parse_blocks(lines, start=0, stop=None):
    """Splits debug lines into Blocks; returns them and the index where
    parsing stopped. Raises GrammarError at the first line that fits no
    block. A block cut off by the end of the lines is left for later (the
    program may be in the middle of printing it)."""
    stop = len(lines) if stop is None else stop
    blocks = []
    i = start

    def expect(offset, regex, what):
        j = i + offset
        if j >= stop:
            raise IndexError  # block incomplete
        match = regex.match(lines[j]) if regex is not None else None
        if regex is None:
            if lines[j] != "":
                raise GrammarError("line %d: expected a blank line after %s, got %r" %
                                   (j, what, lines[j]))
            return None
        if not match:
            raise GrammarError("line %d: expected %s, got %r" % (j, what, lines[j]))
        return match

    while i < stop:
        line = lines[i]
        try:
            if ROTATION_RE.match(line):
                rotation = int(ROTATION_RE.match(line).group(1))
                left = int(expect(1, LEFT_LIMIT_RE, "left_limit").group(1))
                right = int(expect(2, RIGHT_LIMIT_RE, "right_limit").group(1))
                k = 3
                collision = None
                if i + k < stop and COLLISION_RE.match(lines[i + k]):
                    collision = int(COLLISION_RE.match(lines[i + k]).group(1))
                    k += 1
                vel = float(expect(k, VEL_RAND_RE, "vel_rand1").group(1))
                expect(k + 1, None, "vel_rand1")
                j = i + k + 2
                if j >= stop:
                    raise IndexError
                going = lines[j]
                if GOING_CURVE_RE.match(going):
                    kind, going_z = "curve", None
                elif GOING_UP_RE.match(going):
                    kind, going_z = "up", float(GOING_UP_RE.match(going).group(1))
                elif GOING_DOWN_RE.match(going):
                    kind, going_z = "down", float(GOING_DOWN_RE.match(going).group(1))
                else:
                    raise GrammarError("line %d: expected a Going line, got %r" % (j, going))
                blocks.append(Block("tick", i, rotation=rotation, left_limit=left,
                                    right_limit=right, collision=collision, vel_rand1=vel,
                                    going=kind, going_z=going_z))
                i = j + 1
            elif FLAG_RE.match(line):
                flag = int(FLAG_RE.match(line).group(1))
                x, y, z, rad = _floats(expect(1, POSITION_RE, "Position"))
                theta = float(expect(2, THETA_RE, "theta1").group(1))
                expect(3, None, "theta1")
                blocks.append(Block("place", i, flag=flag, x=x, y=y, z=z, rad=rad,
                                    theta=theta))
                i += 4
            elif CORNERS_RE["1x"].match(line):
                c1x = _floats(CORNERS_RE["1x"].match(line))
                c1z = _floats(expect(1, CORNERS_RE["1z"], "1z corners"))
                expect(2, None, "1z corners")
                c2x = _floats(expect(3, CORNERS_RE["2x"], "2x corners"))
                c2z = _floats(expect(4, CORNERS_RE["2z"], "2z corners"))
                expect(5, None, "2z corners")
                blocks.append(Block("corners", i, c1x=c1x, c1z=c1z, c2x=c2x, c2z=c2z))
                i += 6
            elif MOUSE_X_RE.match(line):
                x = int(MOUSE_X_RE.match(line).group(1))
                angle = float(expect(1, TURN_ANGLE_RE, "car2.turn_angle").group(1))
                expect(2, None, "car2.turn_angle")
                blocks.append(Block("mouse", i, x=x, angle=angle))
                i += 3
            elif MENU_LINE_RE.match(line):
                expect(1, None, line)
                blocks.append(Block("menu", i, name=line))
                i += 2
            else:
                raise GrammarError("line %d: unexpected %r" % (i, line))
        except IndexError:
            break
    return blocks, i


def centre(xs):
    return sum(xs) / len(xs)


class TickFrames:
    """One tick and the drawing that followed it, up to the next tick."""

    def __init__(self, tick):
        self.tick = tick
        self.places = []
        self.corners = []
        self.others = []


def group_ticks(blocks):
    """Groups blocks by tick. Blocks before the first tick are dropped, and so
    is the last tick, whose drawing may not be complete yet."""
    groups = []
    for block in blocks:
        if block.kind == "tick":
            groups.append(TickFrames(block))
        elif groups:
            {"place": groups[-1].places, "corners": groups[-1].corners}.get(
                block.kind, groups[-1].others).append(block)
    return groups[:-1]


def car2_centres(groups):
    """car2's centre (mean of its corners) after each tick."""
    return [(centre(g.corners[-1].c2x), centre(g.corners[-1].c2z)) for g in groups if g.corners]


# --------------------------------------------------------------------------
# The program under test
# --------------------------------------------------------------------------

class Dravelle:
    """One run of the program: started in the pictures folder with its
    standard output line-buffered into a temporary file (or, unless
    line_buffered, fully buffered as a plain redirection leaves it).

    Use as a context manager (or call close()): the program is always torn
    down, killed if it is still running.
    """

    def __init__(self, binary=None, pictures=None, args=(), cwd=None, line_buffered=True):
        self.binary = binary or BINARY
        self.pictures = pictures or PICTURES
        os.makedirs(self.pictures, exist_ok=True)
        self._dir = tempfile.TemporaryDirectory(prefix="dravelle-e2e-")
        self.stdout_path = os.path.join(self._dir.name, "stdout")
        self.stderr_path = os.path.join(self._dir.name, "stderr")
        self._stdout_file = open(self.stdout_path, "wb")
        self._stderr_file = open(self.stderr_path, "wb")
        command = ["stdbuf", "-oL", self.binary] if line_buffered else [self.binary]
        self.proc = subprocess.Popen(command + list(args), cwd=cwd or self.pictures,
                                     stdin=subprocess.DEVNULL, stdout=self._stdout_file,
                                     stderr=self._stderr_file, start_new_session=True)
        self._reader = open(self.stdout_path, "rb")
        self._pending = b""
        self.lines = []
        self.blocks = []
        self._parsed = 0
        self.main_window = None
        self.driver_window = None

    # -- lifecycle ---------------------------------------------------------

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        try:
            self.proc.wait(timeout=DEFAULT_TIMEOUT)
        except subprocess.TimeoutExpired:
            pass
        for f in (self._stdout_file, self._stderr_file, self._reader):
            f.close()
        self._dir.cleanup()

    def running(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """The exit status, waiting at most timeout seconds."""
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end within %.1f s" % timeout)

    def stderr_text(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

    def wait_windows(self, timeout=DEFAULT_TIMEOUT):
        """Waits for both windows to be mapped and stores their ids."""
        def found():
            if not self.running():
                raise AssertionError("the program ended at start with status %s; stderr:\n%s"
                                     % (self.proc.returncode, self.stderr_text()))
            driver = search_visible("^%s$" % DRIVER_TITLE)
            main = search_visible("^%s$" % MAIN_TITLE)
            return (driver, main) if driver and main else None
        driver, main = wait_until(found, timeout, "both windows")
        self.driver_window, self.main_window = driver[0], main[0]
        return driver, main

    # -- output ------------------------------------------------------------

    def read(self):
        """Takes in the complete lines written so far; returns their count."""
        data = self._reader.read()
        if data:
            data = self._pending + data
            parts = data.split(b"\n")
            self._pending = parts.pop()
            self.lines.extend(p.decode(errors="replace") for p in parts)
            blocks, self._parsed = parse_blocks(self.lines, self._parsed)
            self.blocks.extend(blocks)
        return len(self.lines)

    def blocks_from(self, start):
        """The parsed blocks that begin at or after line `start`."""
        lo, hi = 0, len(self.blocks)
        while lo < hi:
            mid = (lo + hi) // 2
            if self.blocks[mid].line < start:
                lo = mid + 1
            else:
                hi = mid
        return self.blocks[lo:]

    def mark(self):
        """Index of the next line to arrive."""
        return self.read()

    def wait_line(self, regex, start=0, timeout=DEFAULT_TIMEOUT):
        """Index of the first line at or after `start` that matches regex."""
        pattern = re.compile(regex) if isinstance(regex, str) else regex
        position = [start]

        def look():
            self.read()
            for i in range(position[0], len(self.lines)):
                if pattern.search(self.lines[i]):
                    return i + 1  # +1 so that index 0 counts as found
            position[0] = len(self.lines)
            if not self.running():
                raise AssertionError("the program ended (status %s) before printing %r"
                                     % (self.proc.returncode, pattern.pattern))
            return None
        return wait_until(look, timeout, "a line matching %r" % pattern.pattern) - 1

    def wait_blocks(self, condition, start=0, timeout=DEFAULT_TIMEOUT, what="debug output"):
        """Parses the output from `start` until condition(blocks) is true;
        returns the blocks."""
        def look():
            self.read()
            blocks = self.blocks_from(start)
            if condition(blocks):
                return blocks
            if not self.running():
                raise AssertionError("the program ended (status %s) while waiting for %s"
                                     % (self.proc.returncode, what))
            return None
        return wait_until(look, timeout, what)

    def wait_ticks(self, count, start=0, timeout=DEFAULT_TIMEOUT):
        """Blocks from `start` once at least `count` complete ticks have been
        printed, each followed by its frame."""
        return self.wait_blocks(lambda b: sum(x.kind == "tick" for x in b) > count, start,
                                timeout, "%d ticks" % count)

    def wait_quiet(self, quiet=0.3, timeout=DEFAULT_TIMEOUT):
        """Waits until no output has arrived for `quiet` seconds; returns the
        line count then."""
        deadline = time.monotonic() + timeout
        count, since = self.read(), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(POLL)
            now = self.read()
            if now != count or self._pending:
                count, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return count
        raise AssertionError("output did not stop within %.1f s" % timeout)

    def latest_corners(self, start=0, timeout=DEFAULT_TIMEOUT):
        """The last complete corners block after `start`."""
        blocks = self.wait_blocks(lambda b: any(x.kind == "corners" for x in b), start,
                                  timeout, "a corners block")
        return [b for b in blocks if b.kind == "corners"][-1]

    def wait_car1_ahead(self, start, z=-3.0, timeout=DEFAULT_TIMEOUT):
        """After R pressed at line `start`: waits until car1 has left the start
        and is on the start straight beyond `z`, far enough ahead that car2
        can turn on its start spot without touching it."""
        def ahead(blocks):
            places = [b for b in blocks if b.kind == "place"]
            reset = next((i for i, b in enumerate(places) if (b.x, b.rad) == (4.0, 4.0)), None)
            return reset is not None and any(b.flag == 1 and b.z < z for b in places[reset:])
        self.wait_blocks(ahead, start, timeout, "car1 to leave the start")

    # -- input -------------------------------------------------------------

    def keys(self, *keys, window=None, delay=None):
        """Focuses a window (the main one by default) and presses keys there."""
        window = window or self.main_window
        args = ["windowfocus", "--sync", window, "key"]
        if delay is not None:
            args += ["--delay", delay]
        xdotool(*(args + list(keys)))

    def drag(self, xs, y=200, window=None, button=1):
        """Presses a mouse button at (xs[0], y) in the window, moves through
        the rest of xs (one motion event each) and releases."""
        window = window or self.main_window
        args = ["mousemove", "--window", window, xs[0], y, "mousedown", button]
        for x in xs[1:]:
            args += ["mousemove", "--window", window, x, y]
        args += ["mouseup", button]
        xdotool(*args)

    def open_menu(self, timeout=DEFAULT_TIMEOUT):
        """Right-clicks in the main window; returns the menu's (x, y, w, h)."""
        x, y = MENU_OPEN_POINT
        xdotool("mousemove", "--window", self.main_window, x, y, "click", 3)
        menu = wait_until(lambda: search_visible("^%s$" % MENU_NAME), timeout, "the menu")
        return window_geometry(menu[0])

    def choose(self, entry, timeout=DEFAULT_TIMEOUT):
        """Opens the menu and clicks entry `entry` (1-based)."""
        mx, my, _, _ = self.open_menu(timeout)
        ex = mx + MENU_BORDER + 20
        ey = my + MENU_BORDER + MENU_ENTRY_HEIGHT * (entry - 1) + MENU_ENTRY_HEIGHT // 2
        xdotool("mousemove", ex, ey, "click", 1)
        if entry != MENU_EXIT:
            wait_until(lambda: not search_visible("^%s$" % MENU_NAME), timeout,
                       "the menu to close")

    def enable_debug(self):
        """Switches debug mode on and returns the index of its menu line."""
        start = self.mark()
        self.choose(MENU_DEBUG)
        return self.wait_line(r"^DEBUG_CHOICE$", start)


def start_program(test_case, args=(), cwd=None):
    """Starts the program for a test (with `args` on its command line),
    registers its teardown and waits for both windows."""
    program = Dravelle(args=args, cwd=cwd)
    test_case.addCleanup(program.close)
    program.wait_windows()
    return program
