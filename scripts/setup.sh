#!/usr/bin/env bash
# Shared set-up for ./run and ./test: install what is missing, then configure
# and build into build/. Sourced, not executed; expects DRAVELLE_ROOT.
#
#   ensure_packages PKG...   installs the Debian packages that are not there yet
#   RUN_PACKAGES, PACKAGE_PACKAGES, TEST_PACKAGES   what ./run, the package and ./test need
#   WEB_PACKAGES             what the browser build and its tests need
#   build_dravelle [TARGET]  configures once, then builds incrementally

ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "dravelle needs these Debian packages; install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || exit 1
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || exit 1
}

# What building and running the demo needs. Configuring finds every tool's
# libraries, so the snapshot tool's libwebp-dev (its clips) is here too.
RUN_PACKAGES=(g++ cmake ninja-build pkg-config
    libgl1-mesa-dev libglu1-mesa-dev freeglut3-dev libgl1-mesa-dri libgles-dev
    libpng-dev libwebp-dev libfreetype-dev fonts-dejavu-core
    xvfb xauth x11-utils x11-apps imagemagick)

# What building the Debian package needs on top (dpkg-shlibdeps; debhelper
# for dpkg-buildpackage).
PACKAGE_PACKAGES=(dpkg-dev debhelper)

# What the test suite needs on top: the package is built and checked too.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev
    xdotool python3 python3-pil clang libclang-rt-14-dev
    "${PACKAGE_PACKAGES[@]}" lintian desktop-file-utils appstream man-db git
    openbox)

# The browser build (./run web) and its tests: the compiler, a browser with
# software WebGL, and node with a WebSocket client for the tests' DevTools
# driver.
WEB_PACKAGES=(emscripten chromium nodejs node-ws)

build_web() {
    # build_web [DESKTOP_BUILD [WEB_BUILD]]: the page, into WEB_BUILD/site
    # (build-web/site): the same sources through emscripten, with the pictures
    # and split car outlines the desktop build (build/) made. emcc's optimiser
    # needs Debian's node modules when the machine's node is another one.
    local desktop=${1:-$DRAVELLE_ROOT/build}
    local build=${2:-$DRAVELLE_ROOT/build-web}
    local have
    export NODE_PATH=/usr/share/nodejs
    have=$(sed -n 's/^DRAVELLE_DESKTOP_BUILD:PATH=//p' "$build/CMakeCache.txt" 2>/dev/null)
    if [ ! -f "$build/build.ninja" ] || [ "$have" != "$desktop" ]; then
        emcmake cmake -S "$DRAVELLE_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DDRAVELLE_DESKTOP_BUILD="$desktop" >/dev/null || exit 1
    fi
    cmake --build "$build" || exit 1
}

build_dravelle() {
    # DRAVELLE_TESTS=ON asks for the test suite; once configured with it, a
    # plain build keeps it rather than reconfiguring back and forth. Our own
    # builds treat warnings as errors (the option is off for packagers).
    local build="$DRAVELLE_ROOT/build"
    local want=${DRAVELLE_TESTS:-OFF}
    local have werror
    have=$(sed -n 's/^DRAVELLE_TESTS:BOOL=//p' "$build/CMakeCache.txt" 2>/dev/null)
    werror=$(sed -n 's/^DRAVELLE_WERROR:BOOL=//p' "$build/CMakeCache.txt" 2>/dev/null)
    if [ ! -f "$build/build.ninja" ] || [ "$werror" != ON ] ||
        { [ "$want" = ON ] && [ "$have" != ON ]; }; then
        [ "$have" = ON ] && want=ON
        cmake -S "$DRAVELLE_ROOT" -B "$build" -G Ninja -DDRAVELLE_TESTS="$want" \
            -DDRAVELLE_WERROR=ON >/dev/null || exit 1
    fi
    cmake --build "$build" -- -j"$(nproc)" "$@" || exit 1
}

# The same tree on the project's own GL 1.1 layer (build-layer/), natively on
# Mesa: the programs that the layer's whole-race comparison and benchmark run
# beside the desktop build's.
build_layer() {
    local build="$DRAVELLE_ROOT/build-layer"
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$DRAVELLE_ROOT" -B "$build" -G Ninja -DDRAVELLE_GL=layer \
            -DDRAVELLE_TESTS=OFF >/dev/null || exit 1
    fi
    cmake --build "$build" --target snapshot bench -- -j"$(nproc)" || exit 1
}
