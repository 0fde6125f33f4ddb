#!/usr/bin/env bash
# The suite on 64-bit ARM, from x86-64: cross-builds the arm64 preset with
# Debian's g++-aarch64-linux-gnu against a private sysroot of Debian's arm64
# libraries (scripts/arm64-sysroot.sh; nothing arm64 is installed on the
# machine), runs the whole suite under qemu-aarch64 with a NEON processor
# (cortex-a72) and with SVE at 256 and 512 bits, and checks on each that
# tbtbench's game-scene work checksum and its exported frame are the bytes the
# x86-64 build gives.
# Under SVE two kinds of case are left out, as the NEON run covers them:
# the tests that run the whole benchmark program or a whole run (the
# command-line test, RunAll, the interrupt tests, a scene over missing
# assets), which test the program's logic and under SVE emulation take over
# 20 minutes of the machine between them; and the differential cases of the
# NEON and portable targets (/neon, /emu128), which run the same code on
# every ARM processor. The SVE targets' cases, every test that dispatches to
# the best target, and the game scene's bytes against x86-64 run on each.
# Extra arguments go to every ctest run (e.g. -R Differential).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/arm64-sysroot.sh
cmake --preset arm64 >/dev/null
cmake --build --preset arm64
cmake --preset ci >/dev/null
cmake --build --preset ci --target tbtbench assets

work=build/arm64/compare
rm -rf "$work"
mkdir -p "$work"
# The rows' names and work checksums of a seeded game scene, and one frame.
game_checksums() { "$@" --seed 1 -v --only game 2>/dev/null | grep -E '\| [0-9a-f]{16} +\|' | cut -d'|' -f2,3; }
game_checksums build/ci/bin/tbtbench > "$work/x86-64.txt"
build/ci/bin/tbtbench --seed 1 --export "$work/x86-64.bmp" 2>/dev/null
[ -s "$work/x86-64.txt" ] || { echo "no work checksum from the x86-64 build" >&2; exit 1; }

arm=(qemu-aarch64 -L /usr/aarch64-linux-gnu build/arm64/bin/tbtbench)
covered_by_neon='tbtbench_cli_test|CommandLineInterrupt|BenchCore\.RunAll|BenchCore\.ASubsetRuns|GameScene\.AMissingAsset|/(neon|emu128)$'
for cpu in cortex-a72 max,sve256=on max,sve512=on; do
  export QEMU_CPU="$cpu"
  name="${cpu//[,=]/-}"
  echo "== qemu-aarch64 -cpu $cpu" >&2
  start=$SECONDS
  skip=()
  [ "$cpu" = cortex-a72 ] || skip=(-E "$covered_by_neon")
  ctest --preset arm64 --parallel 2 "${skip[@]}" "$@"
  game_checksums "${arm[@]}" > "$work/$name.txt"
  "${arm[@]}" --seed 1 --export "$work/$name.bmp" 2>/dev/null
  diff -u "$work/x86-64.txt" "$work/$name.txt"
  cmp "$work/x86-64.bmp" "$work/$name.bmp"
  echo "== $cpu: suite green, game checksum and frame as on x86-64 ($((SECONDS - start)) s)" >&2
done
