#!/usr/bin/env bash
# Renders one set of stills (and, with --clip, the README's clip) with the
# snapshot tool of two builds, replays one recorded race with both, and
# reports how many outputs are byte-identical. For changes that must not move
# a pixel or a debug line: restructuring, a new GL floor, a new driver.
#
#   scripts/compare_builds.sh [--clip] [--ref DIR] [--out DIR] BUILD_A BUILD_B
#
# BUILD_A and BUILD_B are build folders, each with snapshot, dravelle and
# pictures/. --ref DIR keeps BUILD_A's outputs there and reuses those already
# there (a reference set made once from the build before a change); --out DIR
# keeps BUILD_B's. The race is the script's own designed one, recorded once
# with BUILD_A's demo into the reference folder. Exit status 0 when every
# output is identical, 1 when one differs or is missing, 2 for a bad command line.
set -u
here=$(cd "$(dirname "$0")" && pwd)

usage() {
    echo "usage: compare_builds.sh [--clip] [--ref DIR] [--out DIR] BUILD_A BUILD_B" >&2
    exit 2
}

clip=0
ref=
out=
while [ $# -gt 0 ]; do
    case $1 in
    --clip) clip=1 ;;
    --ref) [ $# -ge 2 ] || usage; ref=$2; shift ;;
    --ref=*) ref=${1#--ref=} ;;
    --out) [ $# -ge 2 ] || usage; out=$2; shift ;;
    --out=*) out=${1#--out=} ;;
    --help)
        sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    -*) usage ;;
    *) break ;;
    esac
    shift
done
[ $# -eq 2 ] || usage
a=$(cd "$1" && pwd) || exit 2
b=$(cd "$2" && pwd) || exit 2
for build in "$a" "$b"; do
    for f in snapshot dravelle pictures; do
        [ -e "$build/$f" ] || { echo "compare_builds.sh: $build/$f is missing" >&2; exit 2; }
    done
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
[ -n "$ref" ] || ref=$tmp/a
[ -n "$out" ] || out=$tmp/b
mkdir -p "$ref" "$out" || exit 2
ref=$(cd "$ref" && pwd)
out=$(cd "$out" && pwd)

# Feature sets: each a list of snapshot options (menu features and inputs).
feature_sets=(
    ""
    "--surface"
    "--track"
    "--buildings"
    "--signs"
    "--textures"
    "--fog"
    "--reflections"
    "--shadows"
    "--debug"
    "--info"
    "--fog --shadows"
    "--reflections --shadows"
    "--textures --fog"
    "--textures --reflections"
    "--textures --shadows --debug"
    "--textures --fog --reflections --shadows"
    "--textures --fog --reflections --shadows --debug"
    "--surface --track --fog --info"
    "--buildings --signs --reflections --speed-up 6"
    "--textures --speed-up 4 --steer 9"
    "--textures --fog --reflections --shadows --info --speed-up 8"
)
cameras=("" "--camera F4" "--camera 3 --camera Left")
windows=(main driver)
cars=("" "--cars")
ticks=15

# One line per still: its name, then its options.
jobs=$tmp/jobs
n=0
for f in "${!feature_sets[@]}"; do
    for c in "${!cameras[@]}"; do
        for w in "${windows[@]}"; do
            for m in "${!cars[@]}"; do
                echo "f${f}_c${c}_${w}_m${m} --window $w ${feature_sets[$f]} ${cars[$m]} ${cameras[$c]} --ticks $ticks"
                n=$((n + 1))
            done
        done
    done
done >"$jobs"

# Every still of the list that DIR lacks, drawn by BUILD. Windows of two
# programs on one X display cover each other (and a covered window is never
# drawn), so each of the workers has an Xvfb of its own.
workers=6
render() { # BUILD DIR
    local build=$1 dir=$2 w
    for ((w = 0; w < workers; w++)); do
        awk -v w=$w -v n=$workers 'NR % n == w' "$jobs" >"$tmp/jobs.$w"
        (cd "$build/pictures" && LP_NUM_THREADS=${LP_NUM_THREADS:-1} "$here/with_xvfb.sh" bash -c '
            while read -r name opts; do
                [ -s "$1/$name.png" ] && continue
                # shellcheck disable=SC2086  # the options are meant to split
                ../snapshot $opts "$1/$name.png" >/dev/null 2>&1 ||
                    echo "failed: snapshot $opts" >&2
            done <"$2"' _ "$dir" "$tmp/jobs.$w") &
    done
    wait
}

echo "Rendering $n stills with each build"
render "$a" "$ref"
render "$b" "$out"

same=0 differ=0 missing=0
while read -r name _; do
    if [ ! -s "$ref/$name.png" ] || [ ! -s "$out/$name.png" ]; then
        missing=$((missing + 1))
        echo "missing: $name" >&2
    elif cmp -s "$ref/$name.png" "$out/$name.png"; then
        same=$((same + 1))
    else
        differ=$((differ + 1))
        echo "differs: $name" >&2
    fi
done <"$jobs"
echo "stills: $same identical, $differ different, $missing missing, of $n"
status=0
[ $differ -eq 0 ] && [ $missing -eq 0 ] || status=1

if [ $clip -eq 1 ]; then
    echo "Rendering the README clip with each build"
    for side in a b; do
        build=$a dir=$ref
        [ $side = b ] && build=$b dir=$out
        [ $side = a ] && [ -s "$dir/race.webp" ] && continue
        (cd "$build/pictures" && "$here/with_xvfb.sh" ../snapshot --window both --textures --fog \
            --reflections --shadows --camera F4 --ticks 135 --frames 201 \
            --at 0:speed-up=3 --at 10:steer=-27 --at 57:steer=27 --at 58:slow-down=3 \
            --at 190:speed-up=13 --at 198:camera=6 --at 250:reset --at 250:fog \
            "$dir/race.webp" 2>/dev/null)
    done
    if [ -s "$ref/race.webp" ] && cmp -s "$ref/race.webp" "$out/race.webp"; then
        echo "clip: identical ($(stat -c %s "$ref/race.webp") bytes)"
    else
        echo "clip: different or missing"
        status=1
    fi
fi

# The race: debug mode on, speed-ups, slow-downs and drags, a reset, camera
# keys, a change of car model and fog. The recording goes on live after the
# designed inputs until the demo is stopped; the comparison stops at tick
# $race_ticks, long before that.
race_ticks=900
race=$ref/race.log
if [ ! -s "$race" ]; then
    cat >"$tmp/designed.log" <<'RACE'
dravelle-replay 1
seed 4242
0 reshape main 600 400
0 reshape driver 300 300
2 menu 6
5 key 97
5 key 97
5 key 97
5 key 97
20 motion 300 200
20 motion 320 200
40 special 4
41 motion 320 200
41 motion 290 200
80 key 97
80 key 97
80 key 97
120 key 122
150 key 51
200 menu 11
260 key 114
265 key 97
265 key 97
265 key 97
265 key 97
265 key 97
265 key 97
300 motion 300 200
300 motion 340 200
360 key 97
360 key 97
360 key 97
360 key 97
500 menu 8
700 special 1
RACE
    # The recording is flushed at every tick, so stopping the demo keeps it whole.
    (cd "$a/pictures" && "$here/with_xvfb.sh" timeout 15 ../dravelle \
        --replay "$tmp/designed.log" --record "$race" >/dev/null 2>&1)
fi
# The debug lines up to tick $race_ticks through the snapshot tool, which ends
# there, and through the demo itself, stopped once it has printed as many
# (at most five minutes): its lines are compared as far as the snapshot's.
for side in a b; do
    build=$a dir=$ref
    [ $side = b ] && build=$b dir=$out
    [ $side = a ] && [ -s "$dir/debug.txt" ] && [ -s "$dir/demo.txt" ] && continue
    (cd "$build/pictures" && "$here/with_xvfb.sh" ../snapshot --replay "$race" \
        --ticks $race_ticks --window both "$dir/replay.png" >"$dir/debug.txt" 2>/dev/null)
    want=$(wc -l <"$dir/debug.txt")
    rm -f "$tmp/demo.pid"
    (cd "$build/pictures" && "$here/with_xvfb.sh" bash -c '
        timeout 300 stdbuf -oL ../dravelle --replay "$1" >"$2" 2>/dev/null &
        echo $! >"$3"
        wait' _ "$race" "$dir/demo.txt" "$tmp/demo.pid") &
    demo=$!
    while kill -0 $demo 2>/dev/null &&
        { [ ! -s "$tmp/demo.pid" ] || [ "$(wc -l <"$dir/demo.txt")" -le "$want" ]; }; do
        sleep 1
    done
    [ -s "$tmp/demo.pid" ] && kill "$(cat "$tmp/demo.pid")" 2>/dev/null
    wait $demo 2>/dev/null
done
lines=$(wc -l <"$ref/debug.txt")
if [ "$lines" -gt 0 ] && cmp -s "$ref/debug.txt" "$out/debug.txt"; then
    echo "debug lines, snapshot --replay: identical ($lines lines)"
else
    echo "debug lines, snapshot --replay: different or none ($lines and $(wc -l <"$out/debug.txt") lines)"
    status=1
fi
# The snapshot's last line may be cut where its run ended.
reach=$((lines - 1))
demo_a=$(wc -l <"$ref/demo.txt")
demo_b=$(wc -l <"$out/demo.txt")
if [ "$reach" -gt 0 ] && [ "$demo_a" -ge "$reach" ] && [ "$demo_b" -ge "$reach" ] &&
    cmp -s <(head -n $reach "$ref/debug.txt") <(head -n $reach "$ref/demo.txt") &&
    cmp -s <(head -n $reach "$ref/demo.txt") <(head -n $reach "$out/demo.txt"); then
    echo "debug lines, dravelle --replay: identical over the first $reach lines"
else
    echo "debug lines, dravelle --replay: different or too short ($demo_a and $demo_b lines, $reach wanted)"
    status=1
fi
exit $status
