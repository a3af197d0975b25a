#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer (STARLUME_SANITIZE, in
# build-asan/, apart from the normal build) and runs the whole suite there: both test programs
# and the fuzz corpus replays. Run it before calling a change to a reader or to memory handling
# done:
#   tools/run-sanitized-tests.sh [ctest arguments, e.g. -R headless]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="${STARLUME_ASAN_BUILD_DIR:-$here/build-asan}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTARLUME_SANITIZE=ON \
        -DSTARLUME_BENCH=OFF "${launcher[@]}" >/dev/null
fi
# Everything: the installed-program and package checks of the suite use the programs too.
cmake --build "$build" -j2

# Leaks fail the run, except the font library's caches (see the suppression file).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$here/tools/lsan-fontconfig.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
ctest --test-dir "$build" --output-on-failure "$@"
