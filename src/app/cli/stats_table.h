// Text tables of repeated runs: the median time of every row with its
// fastest and slowest run and their spread; and, on request, each row's work
// checksum and frame times.
#pragma once

#include <string>
#include <vector>

#include "app/cli/results.h"

namespace tbt {

// A spread ((max - min) / median) above this is marked and warned about.
inline constexpr double kWideSpread = 0.10;

// The notes under a table with the "of limit" column: what the fraction is,
// and why it can pass 1 although the loop streams at the memory's pace.
inline constexpr const char* kOfLimitNote =
    "of limit = fill rate / streaming limit (read source and destination, write destination, in the test's "
    "pattern, same runs)";
inline constexpr const char* kAboveLimitNote =
    "of limit above 1: the routine moves less memory than the loop (the colour-key copy never reads the "
    "destination)";

// What a table of a run names it by: its instruction set (or the plain
// C++ rows) and thread count, as in "avx512, 1 thread".
std::string RunName(const TargetResults& Run);

// Seconds with four decimals, fps and fill rate of the median run, the
// spread in percent, marked "!" when wide. The title names the run and the
// seed; notes under the rows say what spread, of limit and the units mean.
std::vector<std::string> StatsTable(const TargetResults& Run, const RunContext& Context);

// A plain run's table as the benchmark rendered it (Run.Table), named for a
// result of several runs: a title row under the processor's names the run
// and the seed, and a note under the rows the units.
std::vector<std::string> NamedPlainTable(const TargetResults& Run, const RunContext& Context);

// The work checksum of every row, and for rows that time frames the median,
// 95th and 99th percentile and slowest frame in milliseconds.
std::vector<std::string> DetailsTable(const TargetResults& Run);

}  // namespace tbt
