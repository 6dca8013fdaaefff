#!/usr/bin/env bash
# Run the demo for a few seconds on a private Xvfb and save a PNG screenshot of
# each of its two windows. Usage: headless_showcase.sh DRAVELLE OUTDIR
# (run from the folder that holds the picture files).
set -u
if [ -z "${DISPLAY:-}" ]; then
    exec "$(dirname "$0")/with_xvfb.sh" "$0" "$@"
fi
program=$1
outdir=$2
mkdir -p "$outdir"

"$program" >"$outdir/dravelle.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT

find_window() {
    local title=$1 id
    for _ in $(seq 100); do
        id=$(xwininfo -root -tree 2>/dev/null | awk -v t="\"$title\":" 'index($0, t) { print $1; exit }')
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

status=0
sleep 3
for pair in "Dravelle Simulation:main-window" "Driver View:driver-view"; do
    title=${pair%%:*}
    file="$outdir/${pair##*:}.png"
    if id=$(find_window "$title") && xwd -id "$id" -silent | convert xwd:- "$file"; then
        echo "Saved the \"$title\" window: $file"
    else
        echo "Could not capture the \"$title\" window (see $outdir/dravelle.log)" >&2
        status=1
    fi
done
exit $status
