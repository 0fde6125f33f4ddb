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
  const int32_t timedRuns = Plan.Repeat > 0 ? Plan.Repeat : 1;
  const int32_t first = Plan.Repeat > 0 ? 0 : 1;  // round 0 is the warm-up
  std::vector<std::vector<std::vector<RowResult>>> timed(Plan.Targets.size());
  std::vector<TargetResults> results;
  for (const std::string& target : Plan.Targets) results.push_back({target, {}, {}});
  for (int32_t run = first; run <= timedRuns; ++run) {
    for (size_t t = 0; t < Plan.Targets.size(); ++t) {
      const std::string& target = Plan.Targets[t];
      Select(target);
      SetRandomSeed(Plan.Seed);
      if (Starting) Starting(target, run, timedRuns);
      SingleRun single = Run(target);
      if (run == 0) continue;  // the warm-up only fills caches and wakes the clock
      timed[t].push_back(std::move(single.Rows));
      results[t].Table = std::move(single.Table);
    }
  }
  ResetTarget();
  for (size_t t = 0; t < results.size(); ++t) results[t].Rows = CollectRows(timed[t]);
  return results;
}

}  // namespace tbt
