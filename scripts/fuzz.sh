#!/usr/bin/env bash
# Builds the fuzz targets (the asan preset: clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs them side by side, each for a
# bounded time on its seed corpus: the hand-made edge files in
# fuzz/corpus/<target> and the generated assets. New inputs collect in
# build/asan/fuzz/corpus/<target>; an input that fails is written to
# build/asan/fuzz/failures/ and the script fails: keep it in
# fuzz/regressions/<target>/, where the replay tests run it from then on.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/install-deps.sh
cmake --preset asan >/dev/null
cmake --build --preset asan --target fuzz_tbt_stream fuzz_texture_stream fuzz_decompress_stream fuzz_saved_result assets

build=build/asan
work="$build/fuzz"
mkdir -p "$work/failures"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The saved results' target lays out charts, whose text goes through
# fontconfig: its process-long caches are not leaks of ours.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan-suppressions.txt}"

# target:longest input. The readers get room beyond the largest asset;
# DecompressStream keeps everything it inflates, so its inputs stay small.
# Saved results start from the test fixtures (tests/app/data).
targets=(tbt_stream:65536 texture_stream:65536 decompress_stream:16384 saved_result:65536)
pids=()
for spec in "${targets[@]}"; do
  target="${spec%%:*}"
  max_len="${spec##*:}"
  mkdir -p "$work/corpus/$target"
  "$build/bin/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=3072 \
    -print_final_stats=1 -artifact_prefix="$work/failures/$target-" \
    "$work/corpus/$target" "fuzz/corpus/$target" "$build/assets" tests/app/data 2>"$work/$target.log" &
  pids+=($!)
done
echo "Fuzzing ${#targets[@]} targets side by side for ${seconds}s" >&2

status=0
for i in "${!targets[@]}"; do
  target="${targets[$i]%%:*}"
  echo "== fuzz_$target" >&2
  if ! wait "${pids[$i]}"; then
    status=1
    tail -n 60 "$work/$target.log" >&2
  fi
  grep -E "^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)|^#[0-9]+.*DONE" \
    "$work/$target.log" >&2 || true
done
exit "$status"
