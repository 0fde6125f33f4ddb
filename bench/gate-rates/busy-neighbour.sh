#!/usr/bin/env bash
# The busy neighbour the gate's rates are measured beside, until killed: one
# loop held to processor 1, and one that runs half a second and sleeps half
# a second wherever the scheduler puts it (beside the benchmark, on a
# 2-core machine). Run it as its own process group and kill the group.
set -u
taskset -c 1 bash -c 'while :; do :; done' &
bash -c 'while :; do timeout 0.5 bash -c "while :; do :; done"; sleep 0.5; done' &
wait
