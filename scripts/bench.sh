#!/usr/bin/env bash
# Sets everything up, builds the release configuration and runs the benchmark,
# printing its table. Extra arguments go to tbtbench (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tbtbench assets
exec build/release/bin/tbtbench "$@"
