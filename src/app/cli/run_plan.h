// Runs the benchmark as planned: on each chosen instruction set and each
// thread count, one plain run, or a warm-up followed by the timed runs; every run from the same seed
// so that every run does the same work.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/cli/results.h"

namespace tbt {

struct RunPlan {
  std::vector<std::string> Targets;
  int32_t Repeat = 0;  // timed runs after a warm-up; 0: one run, no warm-up
  uint64_t Seed = 0;
  std::vector<int32_t> Threads = {1};
};

// One run on the instruction set in use: its rows and its rendered table.
struct SingleRun {
  std::vector<RowResult> Rows;
  std::vector<std::string> Table;
};
// One run on the given number of threads.
using RunOnce = std::function<SingleRun(int32_t Threads)>;
// Told before each run: the target, the thread count, the run's number (0
// is the warm-up) and the number of timed runs.
using RunStarting = std::function<void(const std::string& Target, int32_t Threads, int32_t Run, int32_t Runs)>;

// Raises for a target that is not available here.
std::vector<TargetResults> RunPlanned(const RunPlan& Plan, const RunOnce& Run, const RunStarting& Starting = {});

}  // namespace tbt
