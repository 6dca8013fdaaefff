#!/usr/bin/env bash
# Builds the page (build-web/) and runs its tests in headless Chromium against
# the desktop build given as $1 (its snapshot, demo and pictures).
set -u
DRAVELLE_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
desktop=$(cd "${1:-$DRAVELLE_ROOT/build}" && pwd) || exit 1
. "$DRAVELLE_ROOT/scripts/setup.sh"
build_web
# Node 20 has a WebSocket of its own behind a flag; older ones use node-ws.
websocket=()
if node --experimental-websocket -e 0 2>/dev/null; then
    websocket=(--experimental-websocket)
fi
DRAVELLE_BUILD=$desktop DRAVELLE_SITE=$DRAVELLE_ROOT/build-web/site \
    exec node "${websocket[@]}" --no-warnings --test "$DRAVELLE_ROOT/web/tests/page_test.mjs"
