#!/usr/bin/env bash
# Build the Debian package build/package/dravelle_VERSION_ARCH.deb: CPack
# packs exactly what the install rules install from the build in build/, with
# the dependencies dpkg-shlibdeps finds in the binaries. Run from anywhere.
set -u
DRAVELLE_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$DRAVELLE_ROOT/scripts/setup.sh"

ensure_packages "${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
build_dravelle

out="$DRAVELLE_ROOT/build/package"
rm -f "$out"/*.deb
if ! (cd "$DRAVELLE_ROOT/build" && cpack -G DEB -B "$out" >"$out.log" 2>&1); then
    cat "$out.log" >&2
    exit 1
fi
ls "$out"/*.deb
