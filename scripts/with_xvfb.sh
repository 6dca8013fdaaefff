#!/usr/bin/env bash
# Run one command on a private Xvfb of its own, started here and stopped when
# the command ends; the command's exit status is passed on. Several can run at
# once: each server picks a free display number itself.
set -u
if [ $# -eq 0 ]; then
    echo "usage: with_xvfb.sh COMMAND [ARG...]" >&2
    exit 2
fi
tmp=$(mktemp -d)
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
mkfifo "$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset +extension GLX \
    3>"$tmp/displayfd" >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! read -r -t 20 display_number <"$tmp/displayfd"; then
    echo "with_xvfb.sh: Xvfb did not start:" >&2
    cat "$tmp/xvfb.log" >&2
    exit 1
fi
# llvmpipe starts a thread per core; keep parallel test runs from oversubscribing.
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
DISPLAY=":$display_number" "$@"
