#!/usr/bin/env python3
"""Plants the faults listed in faults.txt one at a time and reports which of
them the test suite catches.

Everything happens in build-mutation/ at the top of the source tree: src/ is a
scratch copy of the tree (tracked and untracked files, not the ignored ones),
build/ its build folder, build-web/ its page's. The working tree itself is never written to, so an
interrupted run cannot leave a fault behind; the next run copies the tree
afresh, copying only files whose content changed so the builds stay
incremental.

For each fault: the exact `find` text must occur once in its file (else the
fault is reported STALE and skipped), it is replaced, the scratch build is
rebuilt, the fault's tests run (ctest -R), and the file is restored. A fault
is caught when at least one of its tests fails; the failing tests are listed.

Usage: run_mutants.py [--list] [NAME_OR_REGEX ...]
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
WORK = os.path.join(ROOT, "build-mutation")
SCRATCH = os.path.join(WORK, "src")
BUILD = os.path.join(WORK, "build")
WEB_BUILD = os.path.join(WORK, "build-web")
FAULTS_FILE = os.path.join(HERE, "faults.txt")

# Per test; an end-to-end test that hangs on a fault counts as failing.
CTEST_TIMEOUT = 180


class Fault:
    def __init__(self, name, line):
        self.name = name
        self.line = line
        self.file = None
        self.tests = None
        self.what = ""
        self.find = None
        self.replace = None


def parse_faults(path):
    """Blocks of the form

        == name
        file: path/from/the/root
        tests: ctest regex
        what: one line saying what the fault is
        --- find
        exact lines
        --- replace
        exact lines (none to delete)
        --- end
    """
    faults = []
    fault = None
    section = None
    body = []
    with open(path) as f:
        lines = f.read().split("\n")
    for number, line in enumerate(lines, 1):
        if section is not None:
            if line in ("--- replace", "--- end"):
                text = "\n".join(body)
                if section == "find":
                    fault.find = text
                else:
                    fault.replace = text
                body = []
                section = "replace" if line == "--- replace" else None
            else:
                body.append(line)
            continue
        if not line.strip() or line.startswith("#"):
            continue
        if line.startswith("== "):
            fault = Fault(line[3:].strip(), number)
            faults.append(fault)
        elif line == "--- find":
            section = "find"
        elif fault is not None and ":" in line:
            key, value = line.split(":", 1)
            if key not in ("file", "tests", "what"):
                sys.exit("%s:%d: unknown key %r" % (path, number, key))
            setattr(fault, key, value.strip())
        else:
            sys.exit("%s:%d: cannot read %r" % (path, number, line))
    if section is not None:
        sys.exit("%s: the last block has no '--- end'" % path)
    names = set()
    for fault in faults:
        missing = [k for k in ("file", "tests", "find", "replace") if getattr(fault, k) is None]
        if missing:
            sys.exit("%s:%d: fault %s lacks %s" % (path, fault.line, fault.name,
                                                    ", ".join(missing)))
        if fault.name in names:
            sys.exit("%s:%d: fault %s listed twice" % (path, fault.line, fault.name))
        names.add(fault.name)
    return faults


# --------------------------------------------------------------------------
# Scratch tree and build
# --------------------------------------------------------------------------

def source_files():
    out = subprocess.run(["git", "-C", ROOT, "ls-files", "-co", "--exclude-standard", "-z"],
                         capture_output=True, check=True).stdout
    return [p.decode() for p in out.split(b"\0") if p]


def same_content(a, b):
    if not os.path.exists(b) or os.path.getsize(a) != os.path.getsize(b):
        return False
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


def sync_scratch():
    """Makes src/ a copy of the tree, touching only files that differ."""
    wanted = set()
    for rel in source_files():
        src = os.path.join(ROOT, rel)
        if not os.path.isfile(src):
            continue  # deleted but not yet staged
        wanted.add(rel)
        dst = os.path.join(SCRATCH, rel)
        if not same_content(src, dst):
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            # A fresh time, not the tree's: an object built from a planted
            # fault after the tree's file was last written must be rebuilt.
            shutil.copy(src, dst)
    for dirpath, _, filenames in os.walk(SCRATCH):
        for name in filenames:
            full = os.path.join(dirpath, name)
            if os.path.relpath(full, SCRATCH) not in wanted:
                os.remove(full)


def build():
    """Configures once, then builds incrementally; returns (ok, output)."""
    if not os.path.exists(os.path.join(BUILD, "build.ninja")):
        subprocess.run(["cmake", "-S", SCRATCH, "-B", BUILD, "-G", "Ninja",
                        "-DDRAVELLE_TESTS=ON"], check=True, stdout=subprocess.DEVNULL)
    result = subprocess.run(["cmake", "--build", BUILD, "--", "-j%d" % os.cpu_count()],
                            capture_output=True, text=True)
    return result.returncode == 0, result.stdout + result.stderr


def run_tests(regex):
    """Runs the tests matching regex; returns (ran, failed names). A failing
    test binary or script names its failing cases too: "gl (Suite.Case)"."""
    # The page's tests build the page beside the scratch build, where the
    # scratch copy's sync leaves it be.
    env = dict(os.environ, DRAVELLE_WEB_BUILD=WEB_BUILD)
    result = subprocess.run(["ctest", "-R", regex, "-j%d" % os.cpu_count(), "--output-on-failure",
                             "--timeout", str(CTEST_TIMEOUT)],
                            cwd=BUILD, capture_output=True, text=True, env=env)
    out = result.stdout
    ran = re.search(r"tests passed, (\d+) tests failed out of (\d+)", out)
    total = int(ran.group(2)) if ran else 0
    cases = {}
    current = None
    for line in out.splitlines():
        # A parameterised case's ctest name goes on with "  # GetParam() = ...".
        status = re.search(r"Test\s+#\d+: (\S+)", line)
        if status:
            current = status.group(1)
            continue
        case = (re.match(r"\[  FAILED  \] ([^\s,]+\.[^\s,]+)", line) or
                re.match(r"(?:FAIL|ERROR): (\w+)", line))
        name = case.group(1) if case else None
        # node's test runner: a failing test inside a suite, named up to its
        # first comma or colon, its words joined.
        tap = re.match(r"\s+not ok \d+ - ([^,:#]+)", line)
        if tap:
            name = "_".join(tap.group(1).split())
        if name and current:
            names = cases.setdefault(current, [])
            if name not in names:
                names.append(name)
    failed = []
    if "The following tests FAILED:" in out:
        tail = out.split("The following tests FAILED:", 1)[1]
        for line in tail.splitlines():
            match = re.match(r"\s*\d+ - (\S+).* \(", line)
            if match:
                name = match.group(1)
                inner = [c for c in cases.get(name, []) if not name.endswith(c)]
                failed.append("%s (%s)" % (name, ", ".join(inner)) if inner else name)
    if not failed and ran and int(ran.group(1)) > 0:
        failed.append("%s tests failed" % ran.group(1))
    return total, failed


# --------------------------------------------------------------------------
# One fault
# --------------------------------------------------------------------------

def plant_and_test(fault):
    """Returns (status, detail)."""
    path = os.path.join(SCRATCH, fault.file)
    if not os.path.exists(path):
        return "STALE", "no file %s" % fault.file
    with open(path) as f:
        original = f.read()
    count = original.count(fault.find)
    if count != 1:
        return "STALE", "find text occurs %d times in %s" % (count, fault.file)
    try:
        with open(path, "w") as f:
            f.write(original.replace(fault.find, fault.replace))
        ok, output = build()
        if not ok:
            errors = [l for l in output.splitlines() if "error:" in l][:3]
            return "NO BUILD", "; ".join(errors)
        total, failed = run_tests(fault.tests)
        if total == 0:
            return "NO TESTS", "no test matches %r" % fault.tests
        if failed:
            return "caught", ", ".join(failed)
        return "SURVIVED", "%d tests passed" % total
    finally:
        with open(path, "w") as f:
            f.write(original)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--list", action="store_true", help="list the faults and stop")
    parser.add_argument("select", nargs="*", help="names or regexes of the faults to plant")
    args = parser.parse_args()

    faults = parse_faults(FAULTS_FILE)
    if args.select:
        faults = [f for f in faults if any(s == f.name or re.search(s, f.name)
                                           for s in args.select)]
    if args.list:
        for f in faults:
            print("%-40s %-32s %s" % (f.name, f.file, f.what))
        return 0
    if not faults:
        sys.exit("no fault selected")

    os.makedirs(SCRATCH, exist_ok=True)
    sync_scratch()
    ok, output = build()
    if not ok:
        print(output)
        sys.exit("the unplanted tree does not build")
    # A test that already fails would catch every fault.
    # ctest's regexes allow few groups and a short pattern: join the
    # alternatives flat, each once (a fault's regex must not split a group).
    alternatives = []
    for f in faults:
        alternatives += [a for a in f.tests.split("|") if a not in alternatives]
    regex = "|".join(alternatives)
    total, failed = run_tests(regex)
    if total == 0:
        sys.exit("no test matches %r" % regex)
    if failed:
        sys.exit("tests fail without any fault planted: %s" % ", ".join(failed))
    print("Baseline: %d tests pass. Planting %d faults.\n" % (total, len(faults)))

    results = []
    for fault in faults:
        started = time.monotonic()
        status, detail = plant_and_test(fault)
        results.append((fault, status, detail))
        print("%-9s %-40s %5.1fs  %s" % (status, fault.name, time.monotonic() - started, detail),
              flush=True)
    # Leave the scratch build matching the tree.
    build()

    print("\n%-9s %-40s %s" % ("RESULT", "FAULT", "CAUGHT BY"))
    for fault, status, detail in results:
        shown = ""
        if status == "caught":
            # The failing tests; for a test binary or script, its cases.
            names = []
            for test, cases in re.findall(r"([^,( ]+)(?: \(([^)]*)\))?", detail):
                names += cases.split(", ") if cases else [test]
            shown = ", ".join(names[:3]) + (" +%d more" % (len(names) - 3) if len(names) > 3 else "")
        print("%-9s %-40s %s" % (status, fault.name, shown))
    counts = {}
    for _, status, _ in results:
        counts[status] = counts.get(status, 0) + 1
    print("\n" + ", ".join("%d %s" % (n, s) for s, n in sorted(counts.items())))
    return 0 if counts.get("caught", 0) == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
