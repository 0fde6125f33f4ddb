// Text tables of repeated runs: the fastest and slowest run of every row,
// the rates of the median and the spread; and, on request, each row's median
// time, work checksum, frame times and counter ticks per pixel.
#pragma once

#include <string>
#include <vector>

#include "app/results/results.h"

namespace tbt {

// The notes under a table with the "of limit" column: what the fraction is,
// and why it can pass 1 although the loop streams at the memory's pace.
inline constexpr const char* kOfLimitNote =
    "of limit = fill rate / streaming limit (read source and destination, write destination, in the test's "
    "pattern, same runs)";
inline constexpr const char* kAboveLimitNote =
    "of limit above 1: the routine moves less memory than the loop (the colour-key copy never reads the "
    "destination)";

// The fastest and slowest run in seconds with four decimals, fps and fill
// rate of the median run, the spread in percent, marked "!" when wide, and
// the fraction of the streaming limit where it was measured. The title
// names the run and the seed; notes under the rows say what the columns
// and the units mean.
std::vector<std::string> StatsTable(const TargetResults& Run, const RunContext& Context);

// A plain run's table as the window shows it (Run.Plain's facts beside the
// rows). Named, for a result of several runs, a title row under the
// processor's names the run and the seed, and a note under the rows the
// units.
std::vector<std::string> PlainTable(const TargetResults& Run, const RunContext& Context, bool Named);

// The median time and work checksum of every row, for rows that time
// frames the median, 95th and 99th percentile and slowest frame in
// milliseconds, and where the time-stamp counter's rate is known its ticks
// per pixel.
std::vector<std::string> DetailsTable(const TargetResults& Run, const RunContext& Context);

}  // namespace tbt
