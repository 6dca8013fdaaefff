#!/usr/bin/env bash
# bench --ab-serve as scripts/bench_layer.py drives it: "ready" once warm,
# then one line of two frame times (Driver View, main window) in ms for each
# block asked for on standard input, until 0; without --only it is a usage
# error.
set -u
bench=$1
out=$(printf '2\n3\n0\n' | "$bench" --ab-serve --only fog --warmup 1) || {
    echo "bench --ab-serve failed with status $?" >&2
    exit 1
}
status=0
"$bench" --ab-serve </dev/null >/dev/null 2>&1 || status=$?
if [ "$status" -ne 2 ]; then
    echo "bench --ab-serve without --only: status $status, not 2" >&2
    exit 1
fi
printf '%s\n' "$out" | python3 -c '
import sys
lines = sys.stdin.read().split("\n")
lines = lines[lines.index("ready") + 1:] if "ready" in lines else None
if lines is None:
    sys.exit("no ready line")
blocks = [line.split() for line in lines if line.strip()]
if len(blocks) != 2:
    sys.exit("%d block lines, not 2: %r" % (len(blocks), blocks))
for block in blocks:
    if len(block) != 2 or not all(float(ms) > 0 for ms in block):
        sys.exit("not two frame times: %r" % block)
print("ready, then", blocks)
'
