#include "app/cli/run_plan.h"

#include "pixel/simd_target.h"
#include "platform/errors.h"
#include "platform/random.h"

namespace tbt {

std::vector<TargetResults> RunPlanned(const RunPlan& Plan, const RunOnce& Run, const RunStarting& Starting) {
  std::vector<TargetResults> results;
  const int32_t timedRuns = Plan.Repeat > 0 ? Plan.Repeat : 1;
  const int32_t first = Plan.Repeat > 0 ? 0 : 1;  // run 0 is the warm-up
  for (const std::string& target : Plan.Targets) {
    if (!SelectTarget(target)) throw Exception("Instruction set not available here: " + target);
    for (const int32_t threads : Plan.Threads) {
      TargetResults result{target, {}, {}, threads};
      std::vector<std::vector<RowResult>> timed;
      for (int32_t run = first; run <= timedRuns; ++run) {
        SetRandomSeed(Plan.Seed);
        if (Starting) Starting(target, threads, run, timedRuns);
        SingleRun single = Run(threads);
        if (run == 0) continue;  // the warm-up only fills caches and wakes the clock
        timed.push_back(std::move(single.Rows));
        result.Table = std::move(single.Table);
      }
      result.Rows = CollectRows(timed);
      results.push_back(std::move(result));
    }
  }
  return results;
}

}  // namespace tbt
