// The summary of a run on several instruction sets: per row, the frame rate
// on each set divided by the frame rate on a baseline set.
#pragma once

#include <string>
#include <vector>

#include "app/core/bench_core.h"

namespace tbt {

struct TargetRun {
  std::string Target;
  std::vector<RowResult> Rows;
};

// Rendered as a report table; a rate that cannot be compared shows "n/a".
// Without a run on the baseline, the first run is the baseline.
std::vector<std::string> SpeedupTable(const std::vector<TargetRun>& runs, const std::string& baseline);

}  // namespace tbt
