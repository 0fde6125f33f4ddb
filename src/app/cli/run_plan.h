// Runs the benchmark as planned: on each chosen instruction set (and on the
// plain C++ baseline when asked) at each thread count, one plain run, or a
// warm-up round followed by timed rounds; every run from the same seed so
// that every run does the same work.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/results/results.h"

namespace tbt {

struct RunPlan {
  // Instruction sets by name, or kPlainCppRows.
  std::vector<std::string> Targets;
  int32_t Repeat = 0;  // timed runs after a warm-up; 0: one run, no warm-up
  uint64_t Seed = 0;
  std::vector<int32_t> Threads = {1};
};

// One run on the instruction set in use: its rows and what its table shows
// beside them.
struct SingleRun {
  std::vector<RowResult> Rows;
  PlainRunFacts Plain;
};
// Makes one run of the named row set (an instruction set, already selected,
// or kPlainCppRows) on the given number of threads.
using RunOnce = std::function<SingleRun(const std::string& Target, int32_t Threads)>;
// Told before each run: the target, the thread count, the run's number (0
// is the warm-up) and the number of timed runs.
using RunStarting = std::function<void(const std::string& Target, int32_t Threads, int32_t Run, int32_t Runs)>;

// The results come per target and thread count, targets first. Under Repeat
// the runs are interleaved: each round runs every target at every thread
// count once, so that a drift of the machine's clock or load spreads over
// all rows instead of hitting one. Raises for a target that is not
// available here, before anything runs.
std::vector<TargetResults> RunPlanned(const RunPlan& Plan, const RunOnce& Run, const RunStarting& Starting = {});

}  // namespace tbt
