#!/usr/bin/env bash
# Builds the page (build-web/) and runs its tests in headless Chromium against
# the desktop build given as $1 (its snapshot, demo and pictures).
set -u
DRAVELLE_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
desktop=$(cd "${1:-$DRAVELLE_ROOT/build}" && pwd) || exit 1
. "$DRAVELLE_ROOT/scripts/setup.sh"
build_web
DRAVELLE_BUILD=$desktop DRAVELLE_SITE=$DRAVELLE_ROOT/build-web/site \
    exec node --experimental-websocket --no-warnings --test --test-concurrency=1 \
    "$DRAVELLE_ROOT/web/tests/page_test.mjs"
