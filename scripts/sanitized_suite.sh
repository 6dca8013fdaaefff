#!/usr/bin/env bash
# Builds the unit, GL and soak tests a second time with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, in build/sanitized, and runs
# them. Any finding fails the run. Extra arguments go to ctest (./test -R x
# selects the same tests in both builds). Expects DRAVELLE_ROOT.
set -u
root=${DRAVELLE_ROOT:?}
build="$root/build/sanitized"
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

# A toolchain without the runtimes cannot link even an empty program.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'int main() { return 0; }' >"$probe/probe.cpp"
# shellcheck disable=SC2086  # the flags are meant to split
if ! command -v clang++ >/dev/null ||
    ! clang++ $sanitize "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
    echo "Sanitized suite skipped: clang++ with the ASan and UBSan runtimes is not installed."
    exit 0
fi

# Leaks of the GL driver, X and freeglut are theirs; the file names only
# third-party code, so every leak of ours is still reported.
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The build runs the test programs too, to list their tests.
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize -O1" \
        -DCMAKE_EXE_LINKER_FLAGS="$sanitize" -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" \
        -DDRAVELLE_TESTS=ON -DDRAVELLE_SANITIZED_SUITE=ON -DDRAVELLE_WERROR=ON >/dev/null || exit 1
fi
echo "Building the sanitized suite in $build"
cmake --build "$build" -- -j"$(nproc)" >"$build/build.log" 2>&1 || {
    cat "$build/build.log"
    exit 1
}

cd "$build" || exit 1
echo "Running the sanitized suite"
ctest --output-on-failure -j"$(nproc)" "$@"
