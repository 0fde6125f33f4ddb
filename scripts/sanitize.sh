#!/usr/bin/env bash
# Sets everything up and runs the whole test suite under AddressSanitizer +
# UndefinedBehaviorSanitizer (leaks included), then the tests labelled
# "threads" - the thread class, the model worker, Ctrl-C of the command line -
# under ThreadSanitizer. Any report fails the run. "asan" or "tsan" runs one half.
# Band-parallel drawing runs there too, on its own thread team
# (platform/thread_team.h), whose every hand-over the sanitizer sees.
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
  # The cases labelled "threads" (tests/CMakeLists.txt), and the programs that hold them.
  cmake --build --preset tsan --target threads_tests
  ctest --preset tsan -L threads --parallel 2
fi
