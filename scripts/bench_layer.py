#!/usr/bin/env python3
"""The frame with nothing on and with everything on, drawn through the
project's GL 1.1 layer (build-layer/, the tree configured with
DRAVELLE_GL=layer) and through Mesa's own GL (build/), side by side: the two
builds' frame benchmarks take turns, PAIRS times each, in the A/B mode
restricted to each feature set, and the frame the demo draws (the A/B mode's
"new" slot) is set against each other. Prints figures; it judges nothing.

    scripts/with_xvfb.sh scripts/bench_layer.py [--pairs N] [--rounds N] [--set NAME]... [SYSTEM LAYER]
"""

import argparse
import os
import re
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def frame_times(build, rounds, feature_set):
    """Driver View and main ms per frame of one feature set, per thread setting."""
    out = subprocess.run([os.path.join(build, "bench"), "--ab", "--only", feature_set, "--starts",
                          "0", "--rounds", str(rounds)],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, check=True,
                         timeout=1800).stdout
    times = {}
    setting = None
    for line in out.splitlines():
        match = re.match(r"LP_NUM_THREADS=([^: ]+)", line)
        if match:
            setting = match.group(1)
        if line.startswith(f"| {feature_set} |") and setting:
            cells = [c.strip() for c in line.strip("|").split("|")]
            times[setting] = (float(cells[2]), float(cells[6]))
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--pairs", type=int, default=3)
    parser.add_argument("--rounds", type=int, default=12)
    parser.add_argument("--set", action="append", dest="sets",
                        help="a feature set of the A/B mode (default: nothing on, everything on)")
    parser.add_argument("system", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("layer", nargs="?", default=os.path.join(ROOT, "build-layer"))
    args = parser.parse_args()
    sets = args.sets or ["nothing on", "everything on"]
    runs = {(s, name): [] for s in sets for name in ("system", "layer")}
    for pair in range(args.pairs):
        for feature_set in sets:
            for name, build in (("system", args.system), ("layer", args.layer)):
                times = frame_times(build, args.rounds, feature_set)
                runs[feature_set, name].append(times)
                print(f"pair {pair + 1}, {feature_set}, {name}: {times}", file=sys.stderr)
    print("ms per frame (median over the runs of each run's median): Mesa's GL, the layer, "
          "layer / Mesa, and the lowest and highest ratio of one pair's two runs")
    print()
    print("| feature set | LP_NUM_THREADS | window | Mesa's GL | layer | layer / Mesa | pairs |")
    print("|---|---|---|---|---|---|---|")
    for feature_set in sets:
        system_runs, layer_runs = runs[feature_set, "system"], runs[feature_set, "layer"]
        for setting in system_runs[0]:
            for index, window in enumerate(("Driver View", "main")):
                system = statistics.median(r[setting][index] for r in system_runs)
                layer = statistics.median(r[setting][index] for r in layer_runs)
                pairs = [lr[setting][index] / sr[setting][index]
                         for sr, lr in zip(system_runs, layer_runs)]
                print(f"| {feature_set} | {setting} | {window} | {system:.2f} | {layer:.2f} | "
                      f"{layer / system:.3f} | {min(pairs):.2f}-{max(pairs):.2f} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
