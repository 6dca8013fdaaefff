#!/usr/bin/env python3
"""The frame with nothing on and with everything on, drawn through the
project's GL 1.1 layer (build-layer/, the tree configured with
DRAVELLE_GL=layer) and through Mesa's own GL (build/), side by side: one
`bench --ab-serve` process per build, each on a private Xvfb of its own, and
the two take turns block by block (a few frames of both windows each), so a
change in the load of the machine falls on both alike. A ratio is the median
over the rounds of the layer's block against Mesa's block of the same round;
the range beside it is the 10th to 90th percentile of those ratios. Once with
LP_NUM_THREADS=2 and once with Mesa's default (a rasteriser thread per core).
Prints figures; it judges nothing.

    scripts/bench_layer.py [--rounds N] [--block N] [--set NAME]... [SYSTEM LAYER]
"""

import argparse
import os
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WITH_XVFB = os.path.join(ROOT, "scripts", "with_xvfb.sh")
THREADS = ("2", None)  # None: Mesa's default


def start(build, pictures, feature_set, threads):
    """A serving bench of `build`, warmed up and ready for blocks. Both builds
    draw the desktop build's pictures: the layer build makes only its programs."""
    env = dict(os.environ)
    command = [WITH_XVFB]
    if threads is None:
        # with_xvfb.sh sets LP_NUM_THREADS=2 unless it is set: unset it after.
        env.pop("LP_NUM_THREADS", None)
        command += ["env", "-u", "LP_NUM_THREADS"]
    else:
        env["LP_NUM_THREADS"] = threads
    command += [os.path.join(build, "bench"), "--ab-serve", "--only", feature_set, "--pictures",
                pictures]
    process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                               env=env)
    for line in process.stdout:
        if line.strip() == "ready":
            return process
    raise RuntimeError(f"{build}/bench --ab-serve ended before it was ready")


def block(process, frames):
    """The block's median ms of the Driver View and of the main window."""
    process.stdin.write(f"{frames}\n")
    process.stdin.flush()
    line = process.stdout.readline()
    driver, main = line.split()
    return float(driver), float(main)


def stop(process):
    process.stdin.write("0\n")
    process.stdin.close()
    process.wait(timeout=60)


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def compare(system, layer, feature_set, threads, rounds, frames):
    """Per window: Mesa's and the layer's median ms, and the paired ratios."""
    pictures = os.path.join(os.path.abspath(system), "pictures")
    processes = {"system": start(system, pictures, feature_set, threads),
                 "layer": start(layer, pictures, feature_set, threads)}
    times = {"system": [], "layer": []}
    try:
        for round_ in range(rounds):
            order = ("system", "layer") if round_ % 2 == 0 else ("layer", "system")
            for name in order:
                times[name].append(block(processes[name], frames))
    finally:
        for process in processes.values():
            stop(process)
    rows = []
    for window in range(2):
        mesa = [t[window] for t in times["system"]]
        ours = [t[window] for t in times["layer"]]
        ratios = [o / m for m, o in zip(mesa, ours)]
        rows.append((statistics.median(mesa), statistics.median(ours), statistics.median(ratios),
                     percentile(ratios, 0.1), percentile(ratios, 0.9)))
    return rows


def positive(text):
    """A count of at least one: a block of 0 frames would stop the server."""
    value = int(text)
    if value < 1:
        raise argparse.ArgumentTypeError(f"{text} is not a positive count")
    return value


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=positive, default=40)
    parser.add_argument("--block", type=positive, default=4,
                        help="main loops (frames of each window)")
    parser.add_argument("--set", action="append", dest="sets",
                        help="a feature set of the A/B mode (default: nothing on, everything on)")
    parser.add_argument("system", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("layer", nargs="?", default=os.path.join(ROOT, "build-layer"))
    args = parser.parse_args()
    sets = args.sets or ["nothing on", "everything on"]
    print(f"ms per frame, medians over {args.rounds} rounds of {args.block} frames of each window "
          "per build, the builds taking turns; layer / Mesa: the median of each round's ratio, "
          "[10th-90th percentile]")
    print()
    print("| feature set | LP_NUM_THREADS | window | Mesa's GL | layer | layer / Mesa |")
    print("|---|---|---|---|---|---|")
    sys.stdout.flush()
    for threads in THREADS:
        for feature_set in sets:
            rows = compare(args.system, args.layer, feature_set, threads, args.rounds, args.block)
            for window, (mesa, ours, ratio, low, high) in zip(("Driver View", "main"), rows):
                print(f"| {feature_set} | {threads or 'a thread per core'} | {window} | "
                      f"{mesa:.2f} | {ours:.2f} | {ratio:.3f} [{low:.2f}-{high:.2f}] |")
                sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
