#!/usr/bin/env python3
"""The frame with everything on, drawn through the project's GL 1.1 layer
(build-layer/, the tree configured with DRAVELLE_GL=layer) and through Mesa's
own GL (build/), side by side: the two builds' frame benchmarks take turns,
PAIRS times each, in the A/B mode restricted to that feature set, and the
frame the demo draws (the A/B mode's "new" slot) is set against each other.
Prints figures; it judges nothing.

    scripts/with_xvfb.sh scripts/bench_layer.py [--pairs N] [--rounds N] [SYSTEM LAYER]
"""

import argparse
import os
import re
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def frame_times(build, rounds):
    """Driver View and main ms per frame, with everything on, per thread setting."""
    out = subprocess.run([os.path.join(build, "bench"), "--ab", "--only", "everything", "--starts",
                          "0", "--rounds", str(rounds)],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, check=True,
                         timeout=1800).stdout
    times = {}
    setting = None
    for line in out.splitlines():
        match = re.match(r"LP_NUM_THREADS=([^: ]+)", line)
        if match:
            setting = match.group(1)
        if line.startswith("| everything on |") and setting:
            cells = [c.strip() for c in line.strip("|").split("|")]
            times[setting] = (float(cells[2]), float(cells[6]))
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--pairs", type=int, default=3)
    parser.add_argument("--rounds", type=int, default=12)
    parser.add_argument("system", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("layer", nargs="?", default=os.path.join(ROOT, "build-layer"))
    args = parser.parse_args()
    runs = {"system": [], "layer": []}
    for pair in range(args.pairs):
        for name, build in (("system", args.system), ("layer", args.layer)):
            runs[name].append(frame_times(build, args.rounds))
            print(f"pair {pair + 1}, {name}: {runs[name][-1]}", file=sys.stderr)
    print("Everything on, ms per frame (median over the runs of each run's median): "
          "Mesa's GL, the layer, layer / Mesa")
    print()
    print("| LP_NUM_THREADS | window | Mesa's GL | layer | layer / Mesa |")
    print("|---|---|---|---|---|")
    for setting in runs["system"][0]:
        for index, window in enumerate(("Driver View", "main")):
            system = statistics.median(r[setting][index] for r in runs["system"])
            layer = statistics.median(r[setting][index] for r in runs["layer"])
            print(f"| {setting} | {window} | {system:.2f} | {layer:.2f} | {layer / system:.3f} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
