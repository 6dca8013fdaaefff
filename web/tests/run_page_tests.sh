#!/usr/bin/env bash
# Builds the page and runs its tests in headless Chromium against a desktop
# build (its snapshot, demo and pictures): run_page_tests.sh [DESKTOP_BUILD].
# The desktop build is $1, else $DRAVELLE_BUILD, else build/; the page is
# built into $DRAVELLE_WEB_BUILD, else build-web/.
set -u
DRAVELLE_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
desktop=$(cd "${1:-${DRAVELLE_BUILD:-$DRAVELLE_ROOT/build}}" && pwd) || exit 1
web=${DRAVELLE_WEB_BUILD:-$DRAVELLE_ROOT/build-web}
. "$DRAVELLE_ROOT/scripts/setup.sh"
build_web "$desktop" "$web"
# Node 20 has a WebSocket of its own behind a flag; older ones use node-ws.
websocket=()
if node --experimental-websocket -e 0 2>/dev/null; then
    websocket=(--experimental-websocket)
fi
DRAVELLE_BUILD=$desktop DRAVELLE_SITE=$web/site \
    exec node "${websocket[@]}" --no-warnings --test "$DRAVELLE_ROOT/web/tests/page_test.mjs"
