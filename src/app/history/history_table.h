// The history of each row over the recorded runs: its median time per run
// with the spread of the repeats, and whether the newest run stepped away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/history/step_rule.h"
#include "app/results/results.h"

namespace tbt {

struct HistoryPoint {
  std::string Date;
  std::string Commit;   // the git commit of the build; empty when it had none
  std::string Version;  // of the build
  RunPoint Time;        // seconds
  double Fps = 0;       // of the median
  size_t Repeats = 0;
};

// One row (test, routine, instruction set, threads) on one machine, across
// the runs, oldest first.
struct HistorySeries {
  std::string Machine;  // the host name, or the processor for a result without one
  std::string Target;
  int32_t Threads = 1;
  std::string Test, Routine;
  std::vector<HistoryPoint> Points;
  StepFinding Step;
};

// The series of every row in Runs (oldest first), in the order the rows
// first appear.
std::vector<HistorySeries> CollectHistory(const std::vector<ResultSet>& Runs);

// History with each series cut to its newest Count runs, for showing; the
// step findings stay those judged on the whole series.
std::vector<HistorySeries> NewestRuns(std::vector<HistorySeries> History, size_t Count);

// The series' heading: "avx2 | Test 1: ... | Draw alpha | host".
std::string SeriesHeading(const HistorySeries& Series);

// The step rule's finding as one line: "STEP: slower by 30.0% than the
// median of the 5 earlier runs, beyond their noise (2.0%)", or "steady: ...",
// "inconclusive: ...", "no verdict: ...".
std::string StepText(const StepFinding& Step);

// Each series as a heading, a line per run, and the step rule's verdict.
std::vector<std::string> HistoryLines(const std::vector<HistorySeries>& History);

}  // namespace tbt
