#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every C++ file the ci
# build compiles (its compile_commands.json; scripts/test.sh builds it first,
# so that the files generated at build time exist). Any finding fails.
# Arguments, if given, are regular expressions that pick fewer files
# (e.g. "src/pixel/").
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/ci/compile_commands.json ] || cmake --preset ci >/dev/null
[ $# -gt 0 ] || set -- "^$PWD/(src|tests|bench|fuzz|tools)/"
# The compile commands are GCC's: clang ignores the GCC-only warning options,
# and its own warnings (not clang-tidy's checks) are the compiler's business.
run-clang-tidy-14 -p build/ci -quiet -j "$(nproc)" \
  -extra-arg=-Wno-unknown-warning-option -extra-arg=-Wno-error "$@"
