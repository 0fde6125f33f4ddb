#!/usr/bin/env bash
# Alternating rounds of two builds beside the busy neighbour, as --against
# runs them (a warm-up and one timed run per child, the order alternating),
# each child's result kept as OUT/aNN.json and OUT/bNN.json.
# Usage: bench/gate-rates/rounds.sh BUILD_A BUILD_B ASSETS OUT ROUNDS [TESTS]
set -eu
a=$1 b=$2 assets=$3 out=$4 rounds=$5 tests=${6:-1,2,3}
here=$(dirname "$0")
mkdir -p "$out"
setsid "$here/busy-neighbour.sh" & neighbour=$!
trap 'kill -- -$neighbour 2>/dev/null' EXIT
run() { "$1" --seed 1 --only "$tests" --repeat 1 --assets "$assets" --format json -o "$out/$2.json"; }
for i in $(seq -w 1 "$rounds"); do
  if [ $((10#$i % 2)) = 1 ]; then run "$a" "a$i"; run "$b" "b$i"; else run "$b" "b$i"; run "$a" "a$i"; fi
done
