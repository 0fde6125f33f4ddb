#!/usr/bin/env python3
"""The gate's false-alarm and detection rates, from the files of saved-runs.sh
and rounds.sh, by the rule tbtbench applies (results/compare.cpp): a row is
slower when its fastest repeat takes more than P% more time than the
baseline's fastest and a one-sided Mann-Whitney U test agrees at 1%; when the
run's streaming limit fell by more than P% the row is not judged (exit 4).

Usage: rates.py saved SAVED_DIR [PERCENT]
       rates.py rounds ROUNDS_DIR ROUNDS [PERCENT]
Saved: every baseline of same01..06 against every later run (same07..20,
sse4_*, slow*). Rounds: 200 draws of ROUNDS rounds a side from the pool; the
same build's two sides are disjoint draws of build A, the slower side build
B's rounds drawn with A's; a gate fails on any row for A against A, and on a
row of a routine given by --slower-routine (default "Draw alpha") for B."""
import glob
import json
import math
import random
import statistics
import sys
from functools import lru_cache
from math import comb


@lru_cache(None)
def orderings(n, m, u):
    """How many orderings of samples of sizes n and m give U = u."""
    if u < 0:
        return 0
    if n == 0 or m == 0:
        return 1 if u == 0 else 0
    return orderings(n - 1, m, u - m) + orderings(n, m - 1, u)


def p_value(later, earlier):
    """One-sided: the later times tend to be larger."""
    u = sum((a < b) + 0.5 * (a == b) for a in later for b in earlier)
    n, m = len(later), len(earlier)
    return sum(orderings(n, m, k) for k in range(int(u) + 1)) / comb(n + m, n)


def slower(new, old, factor):
    return min(new) > min(old) * factor and p_value(new, old) < 0.01


def rows(path):
    document = json.load(open(path))
    return {(row["test"], row["routine"]): (row["seconds"], row.get("limit_pixels_per_second", 0))
            for run in document["runs"] for row in run["rows"]}


def gate(old, new, factor, same_isa=True):
    """3 when a row is slower, 4 when only the machine moved, else 0."""
    ratios = [n[1] / old[k][1] for k, n in new.items() if k in old and n[1] and old[k][1]]
    machine_fell = same_isa and ratios and statistics.median(ratios) * factor < 1
    flagged = [k for k, (seconds, _) in new.items() if k in old and slower(seconds, old[k][0], factor)]
    return 0 if not flagged else 4 if machine_fell else 3


def saved(folder, factor):
    runs = {p.rsplit("/", 1)[-1][:-5]: rows(p) for p in sorted(glob.glob(folder + "/*.json"))}
    baselines = [f"same{i:02d}" for i in range(1, 7)]
    groups = {"same build": [k for k in runs if k.startswith("same") and k not in baselines],
              "sse4 against avx2": [k for k in runs if k.startswith("sse4")],
              "machine slower": [k for k in runs if k.startswith("slow")]}
    for name, later in groups.items():
        statuses = [gate(runs[a], runs[b], factor, not b.startswith("sse4")) for a in baselines for b in later]
        print(f"{name}: exit 3 in {statuses.count(3)} of {len(statuses)}, exit 4 in {statuses.count(4)}")


def rounds(folder, count, factor, routine="Draw alpha"):
    a = [rows(p) for p in sorted(glob.glob(folder + "/a*.json"))]
    b = [rows(p) for p in sorted(glob.glob(folder + "/b*.json"))]
    n = min(len(a), len(b))
    pick = random.Random(1)
    draws, alarms, found = 200, 0, 0
    for _ in range(draws):
        chosen = pick.sample(range(n), 2 * count)
        mine, theirs = chosen[:count], chosen[count:]
        side = lambda pool, picked, key: [pool[i][key][0][0] for i in picked]
        alarms += any(slower(side(a, mine, k), side(a, theirs, k), factor) for k in a[0])
        found += any(slower(side(b, mine, k), side(a, mine, k), factor) for k in a[0] if k[1] == routine)
    print(f"{count} rounds: same build fails {alarms} of {draws}, {routine} slower fails {found} of {draws}")


if __name__ == "__main__":
    mode, folder = sys.argv[1], sys.argv[2]
    if mode == "saved":
        saved(folder, 1 + float(sys.argv[3] if len(sys.argv) > 3 else 5) / 100)
    else:
        rounds(folder, int(sys.argv[3]), 1 + float(sys.argv[4] if len(sys.argv) > 4 else 5) / 100)
