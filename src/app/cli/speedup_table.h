// The summary of a run on several instruction sets: per row, the frame rate
// on each set divided by the frame rate on a baseline set.
#pragma once

#include <string>
#include <vector>

#include "app/bench/bench_core.h"

namespace tbt {

struct TargetRun {
  std::string Target;
  std::vector<RowResult> Rows;
};

// Rendered as a report table with the rows of the first run, each matched by
// test and routine; a rate that cannot be compared (or a row the baseline
// lacks) shows "n/a". Without a run on the baseline, the last run (the most
// portable of `--isa all`, as in results saved before the plain C++ rows)
// is the baseline.
std::vector<std::string> SpeedupTable(const std::vector<TargetRun>& runs, const std::string& baseline);

}  // namespace tbt
