#!/usr/bin/env bash
# The cases whose outcome can depend on the processor, on 64-bit ARM, from
# x86-64: cross-builds the arm64 preset's test programs labelled "processor"
# (the platform, the kernels, the effects, textures, report, threads and the
# game scene; tests/CMakeLists.txt) and tbtbench with Debian's
# g++-aarch64-linux-gnu against a private sysroot of Debian's arm64 libraries
# (scripts/arm64-sysroot.sh; nothing arm64 is installed on the machine), runs
# them under qemu-aarch64 with a NEON processor (cortex-a72) and with SVE at
# 256 and 512 bits, and checks on each that tbtbench's game-scene work
# checksum and its exported frame are the bytes the x86-64 build gives.
# The application's own logic above the game scene (options, formats,
# comparisons, history, report, charts, packages) is the same C++ on every
# processor and is tested on x86-64, natively and under the sanitizers.
# The cases that time a whole run (RunAll, a subset, a scene over missing
# assets) test the table and progress lines the program's logic makes, the
# same on every processor, and take minutes under emulation: x86-64 runs them.
# Under SVE two more kinds of case are left out, as the NEON run covers them:
# Ctrl-C of the whole program while it works, and the differential cases of
# the NEON and portable targets (/neon, /emu128), which run the same code on
# every ARM processor. The SVE targets' cases, every test that dispatches to
# the best target, and the game scene's bytes against x86-64 run on each.
# Extra arguments go to every ctest run (e.g. -R Differential).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/arm64-sysroot.sh
cmake --preset arm64 >/dev/null
cmake --build --preset arm64 --target processor_tests tbtbench
cmake --preset ci >/dev/null
cmake --build --preset ci --target tbtbench assets

work=build/arm64/compare
rm -rf "$work"
mkdir -p "$work"
# The rows' names and work checksums of a seeded game scene (the checksum is
# the cell of 16 hex digits, wherever the details table puts it), and one frame.
game_checksums() {
  "$@" --seed 1 -v --only game 2>/dev/null |
    sed -nE 's/^\|([^|]*)\|.*\| ([0-9a-f]{16}) +\|.*$/\1| \2/p'
}
game_checksums build/ci/bin/tbtbench > "$work/x86-64.txt"
build/ci/bin/tbtbench --seed 1 --export "$work/x86-64.bmp" 2>/dev/null
[ -s "$work/x86-64.txt" ] || { echo "no work checksum from the x86-64 build" >&2; exit 1; }

arm=(qemu-aarch64 -L /usr/aarch64-linux-gnu build/arm64/bin/tbtbench)
whole_runs='BenchCore\.RunAll|BenchCore\.ASubsetRuns|GameScene\.AMissingAsset'
covered_by_neon='CommandLineInterrupt|/(neon|emu128)$'
for cpu in cortex-a72 max,sve256=on max,sve512=on; do
  export QEMU_CPU="$cpu"
  name="${cpu//[,=]/-}"
  echo "== qemu-aarch64 -cpu $cpu" >&2
  start=$SECONDS
  skip="$whole_runs"
  [ "$cpu" = cortex-a72 ] || skip+="|$covered_by_neon"
  ctest --preset arm64 --parallel 2 -L processor -E "$skip" "$@"
  game_checksums "${arm[@]}" > "$work/$name.txt"
  "${arm[@]}" --seed 1 --export "$work/$name.bmp" 2>/dev/null
  diff -u "$work/x86-64.txt" "$work/$name.txt"
  cmp "$work/x86-64.bmp" "$work/$name.bmp"
  echo "== $cpu: suite green, game checksum and frame as on x86-64 ($((SECONDS - start)) s)" >&2
done
