#!/usr/bin/env bash
# Builds the page (build-web/) and runs its tests in headless Chromium against
# the desktop build given as $1 (default build/).
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
desktop=${1:-$root/build}
export NODE_PATH=/usr/share/nodejs
if [ ! -f "$root/build-web/build.ninja" ]; then
    emcmake cmake -S "$root" -B "$root/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DDRAVELLE_PICTURES="$desktop/pictures" >/dev/null || exit 1
fi
cmake --build "$root/build-web" || exit 1
DRAVELLE_BUILD=$desktop DRAVELLE_SITE=$root/build-web/site \
    exec node --experimental-websocket --no-warnings --test --test-concurrency=1 \
    "$root/web/tests/page_test.mjs"
