// The summaries of runs made several ways, per row the frame rate of each
// run divided by the frame rate of a baseline run: on several instruction
// sets (speed-up over one of them), and on several thread counts (speed-up
// over the fewest threads, and the efficiency: that speed-up per thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/bench_core.h"

namespace tbt {

struct TargetRun {
  std::string Target;
  std::vector<RowResult> Rows;
  int32_t Threads = 1;
};

// Rendered as a report table with the rows of the first run, each matched by
// test and routine; a rate that cannot be compared (or a row the baseline
// lacks) shows "n/a". Without a run on the baseline, the last run (the most
// portable of `--isa all`, as in results saved before the plain C++ rows)
// is the baseline.
std::vector<std::string> SpeedupTable(const std::vector<TargetRun>& runs, const std::string& baseline);
// Runs on one instruction set at several thread counts; the run on the
// fewest threads is the baseline. Cells read "1.90x 95%".
std::vector<std::string> ScalingTable(const std::vector<TargetRun>& runs);

}  // namespace tbt
