#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time on its seed
# corpus: the hand-made edge files in fuzz/corpus/<target> and the generated
# assets. New inputs collect in build/fuzz/corpus/<target>; an input that
# fails is written to build/fuzz/failures/ and the script fails: keep it in
# fuzz/regressions/<target>/, where the replay tests run it from then on.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_tbt_stream fuzz_texture_stream fuzz_decompress_stream assets

build=build/fuzz
mkdir -p "$build/failures"
status=0
# target, longest input: the readers get room beyond the largest asset;
# DecompressStream keeps everything it inflates, so its inputs stay small.
for spec in tbt_stream:65536 texture_stream:65536 decompress_stream:16384; do
  target="${spec%%:*}"
  max_len="${spec##*:}"
  mkdir -p "$build/corpus/$target"
  echo "== fuzz_$target for ${seconds}s" >&2
  if ! "$build/bin/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=3072 \
      -print_final_stats=1 -artifact_prefix="$build/failures/$target-" \
      "$build/corpus/$target" "fuzz/corpus/$target" "$build/assets" 2>"$build/$target.log"; then
    status=1
    tail -n 60 "$build/$target.log" >&2
  fi
  grep -E "^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)|^#[0-9]+.*DONE" \
    "$build/$target.log" >&2 || true
done
exit "$status"
