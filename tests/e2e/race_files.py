"""Race files written by a test from a small description, and the demo
replaying one: each scenario of the race is a race file made for it, so what
the demo prints and shows is the same on every run, however busy the machine.

A RaceFile holds the seed, the inputs by tick and the tick the race quits
at (with Esc, after that tick's frames): the replay stops there and the
windows keep showing that tick.
"""

import difflib
import os
import re
import tempfile

import dravelle_e2e as e2e

HEADER = "dravelle-replay 1\nseed %d\n"
ESC = 27
# A hang guard: a race of a few hundred ticks replays in seconds.
REPLAY_TIMEOUT = 240
STOPPED_RE = re.compile(r"^dravelle: the replay '.*' ended after tick (\d+), where its "
                        r"recording quit; the race stops there \(Esc quits\)$", re.M)


class RaceFile:
    """The inputs of one race by tick, as the demo's race files hold them."""

    def __init__(self, seed, last_tick):
        self.seed = seed
        self.last_tick = last_tick
        self._inputs = {}  # tick -> [(kind, args)], in order

    def _add(self, tick, kind, *args):
        if not 0 <= tick <= self.last_tick:
            raise ValueError("an input at tick %d of a race of %d" % (tick, self.last_tick))
        self._inputs.setdefault(tick, []).append((kind, args))
        return self

    def keys(self, tick, text):
        """Keys pressed before tick + 1, one per character."""
        for character in text:
            self._add(tick, "key", ord(character))
        return self

    def drag(self, tick, xs):
        """One motion event at each x (the pointer's y plays no part)."""
        for x in xs:
            self._add(tick, "motion", x)
        return self

    def special(self, tick, *codes):
        """GLUT special keys (F1 1 to F12 12, the arrows 100 to 103, ...)."""
        for code in codes:
            self._add(tick, "special", code)
        return self

    def menu(self, tick, *values):
        for value in values:
            self._add(tick, "menu", value)
        return self

    def inputs_at(self, tick):
        return self._inputs.get(tick, [])

    def text(self):
        lines = [HEADER % self.seed]
        for tick in sorted(self._inputs):
            for kind, args in self._inputs[tick]:
                if kind == "motion":
                    lines.append("%d motion %d 200\n" % (tick, args[0]))
                else:
                    lines.append("%d %s %d\n" % (tick, kind, args[0]))
        # The last tick's frames, then Esc: the replay stops showing them.
        lines.append("%d frame driver\n%d frame main\n%d key %d\n%d tick\n" %
                     ((self.last_tick,) * 3 + (ESC, self.last_tick)))
        return "".join(lines)


class Replay:
    """The demo replaying a race file to where it quits; what it printed.
    `add_cleanup` is a test's addCleanup (or a class's addClassCleanup): the
    demo and the file go when the test does."""

    def __init__(self, race, add_cleanup, name="race.log"):
        folder = tempfile.TemporaryDirectory(prefix="dravelle-race-")
        add_cleanup(folder.cleanup)
        self.path = os.path.join(folder.name, name)
        with open(self.path, "w") as f:
            f.write(race.text())
        self.program = e2e.Dravelle(args=["--replay", self.path])
        add_cleanup(self.program.close)
        self.program.wait_windows()
        stopped = e2e.wait_until(self._stopped, REPLAY_TIMEOUT, "the replay's end")
        if int(stopped.group(1)) != race.last_tick:
            raise AssertionError("the replay stopped after tick %s, not %d" %
                                 (stopped.group(1), race.last_tick))
        # Every line was written before the replay said it stopped.
        self.program.read()
        self.lines = self.program.lines

    def _stopped(self):
        if not self.program.running():
            raise AssertionError("the replay ended with status %s:\n%s" %
                                 (self.program.proc.returncode, self.program.stderr_text()))
        return STOPPED_RE.search(self.program.stderr_text())


def assert_same_lines(got, want, what="the debug lines"):
    """got == want, or an AssertionError showing the first lines that differ."""
    if got == want:
        return
    diff = list(difflib.unified_diff(want, got, "worked out", "printed", n=6, lineterm=""))
    raise AssertionError("%s differ (%d printed, %d worked out):\n%s" %
                         (what, len(got), len(want), "\n".join(diff[:60])))
