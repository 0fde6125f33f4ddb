#include "app/cli/run_plan.h"

#include "pixel/simd_target.h"
#include "platform/errors.h"
#include "platform/random.h"

namespace tbt {
namespace {

// Pins the kernels for the row set; the plain C++ rows run on the best
// target (their blits use no kernel, the rest of the run does).
void Select(const std::string& target) {
  if (target == kPlainCppRows) ResetTarget();
  else if (!SelectTarget(target)) throw Exception("Instruction set not available here: " + target);
}

}  // namespace

std::vector<TargetResults> RunPlanned(const RunPlan& Plan, const RunOnce& Run, const RunStarting& Starting) {
  for (const std::string& target : Plan.Targets) Select(target);
  std::vector<TargetResults> results;
  for (const std::string& target : Plan.Targets)
    for (const int32_t threads : Plan.Threads) results.push_back({target, {}, {}, threads});
  const int32_t timedRuns = Plan.Repeat > 0 ? Plan.Repeat : 1;
  const int32_t first = Plan.Repeat > 0 ? 0 : 1;  // round 0 is the warm-up
  std::vector<std::vector<std::vector<RowResult>>> timed(results.size());
  for (int32_t run = first; run <= timedRuns; ++run) {
    for (size_t i = 0; i < results.size(); ++i) {
      const TargetResults& set = results[i];
      Select(set.Target);
      SetRandomSeed(Plan.Seed);
      if (Starting) Starting(set.Target, set.Threads, run, timedRuns);
      SingleRun single = Run(set.Target, set.Threads);
      if (run == 0) continue;  // the warm-up only fills caches and wakes the clock
      timed[i].push_back(std::move(single.Rows));
      if (Plan.Repeat == 0) results[i].Plain = std::move(single.Plain);
    }
  }
  ResetTarget();
  for (size_t i = 0; i < results.size(); ++i) results[i].Rows = CollectRows(timed[i]);
  return results;
}

}  // namespace tbt
