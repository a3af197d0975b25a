#!/usr/bin/env bash
# Builds the libFuzzer programs of the readers with clang (in build-fuzz/, apart from the normal
# build) and runs each for a given time, one after another, at the lowest priority:
#   tools/run-fuzzers.sh [SECONDS_EACH] [TARGET...]      (default 1800 s, every target)
# Targets: xml ini spectrum reference catalogs ser fits fits_spectrum measure fit cli_args. New inputs are kept in
# build-fuzz/corpus/<target>/ (seeded from fuzz/corpus/<target>/); a crash, leak, timeout or
# broken round trip leaves its input in build-fuzz/artifacts/<target>/. Copy a fixed finding
# into fuzz/corpus/<target>/ so the test command keeps replaying it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# Absolute: a target may change its working folder (cli_args runs in a scratch folder), and the
# corpus and artifact paths must still name the same folders.
build=$(realpath -m "${STARLUME_FUZZ_BUILD_DIR:-$here/build-fuzz}")
seconds="${1:-1800}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(xml ini spectrum reference catalogs ser fits fits_spectrum measure fit cli_args)

if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSTARLUME_FUZZ=ON -DSTARLUME_BENCH=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

status=0
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/artifacts/$t"
  log="$build/fuzz_$t.log"
  echo "== $t: $seconds s (log $log)"
  if ! nice -n 19 "$build/fuzz_$t" "$build/corpus/$t" "$here/fuzz/corpus/$t" \
         -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
         -artifact_prefix="$build/artifacts/$t/" >"$log" 2>&1; then
    echo "   FINDING: see $log and $build/artifacts/$t/"
    status=1
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE|^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" | sed 's/^/   /' || true
done
exit $status
