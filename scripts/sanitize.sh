#!/usr/bin/env bash
# Sets everything up and runs the whole test suite under AddressSanitizer +
# UndefinedBehaviorSanitizer (leaks included), then the tests of threads -
# the thread class, the model worker, Ctrl-C of the command line - under
# ThreadSanitizer. Any report fails the run. "asan" or "tsan" runs one half.
# Band-parallel drawing runs there too: under the sanitizer its bands run
# on threads of our own instead of Debian's oneTBB, which is not built for it
# (pixel/bands.cpp).
set -euo pipefail
which="${1:-all}"
cd "$(dirname "$0")/.."
scripts/install-deps.sh

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan-suppressions.txt}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1}"

if [ "$which" != tsan ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan
  ctest --preset asan --parallel 2
fi

if [ "$which" != asan ]; then
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan --target platform_test texture_test interrupt_test bands_test app_core_test tbtbench
  build/tsan/bin/platform_test --gtest_filter='Thread.*'
  build/tsan/bin/texture_test --gtest_filter='ModelWorker.*:RotateModel.*'
  build/tsan/bin/interrupt_test
  build/tsan/bin/bands_test
  build/tsan/bin/app_core_test --gtest_filter='GameScene.*Thread*:BenchCore.*Thread*'
fi
