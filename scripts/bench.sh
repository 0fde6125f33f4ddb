#!/usr/bin/env bash
# Sets everything up, builds the release configuration and runs the benchmark,
# printing its table. Extra arguments go to tbtbench (try --help). Only the
# results go to standard output: the set-up and the build report on standard
# error, so that `scripts/bench.sh --format json > run.json` holds just JSON.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh >&2
cmake --preset release >/dev/null
cmake --build --preset release --target tbtbench assets >&2
exec build/release/bin/tbtbench "$@"
