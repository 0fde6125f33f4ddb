#!/usr/bin/env bash
# Saved results of one build beside the busy neighbour, as JSON files in OUT:
# same01..same12 (--repeat 5), sse4_1..6 (--isa sse4), slow1..6 (pinned to
# processor 0 with a busy loop on it: the machine slower, not the code),
# then same13..same20, minutes after the first.
# Usage: bench/gate-rates/saved-runs.sh TBTBENCH ASSETS OUT
set -eu
tbtbench=$1 assets=$2 out=$3
here=$(dirname "$0")
mkdir -p "$out"
setsid "$here/busy-neighbour.sh" & neighbour=$!
trap 'kill -- -$neighbour 2>/dev/null' EXIT
run() {
  local name=$1
  shift
  "$tbtbench" --seed 1 --repeat 5 --assets "$assets" "$@" --format json -o "$out/$name.json"
}
for i in 01 02 03 04 05 06 07 08 09 10 11 12; do run "same$i"; done
for i in 1 2 3 4 5 6; do run "sse4_$i" --isa sse4; done
for i in 1 2 3 4 5 6; do
  taskset -c 0 bash -c 'while :; do :; done' & hog=$!
  run "slow$i" --pin 0
  kill "$hog"
done
for i in 13 14 15 16 17 18 19 20; do run "same$i"; done
