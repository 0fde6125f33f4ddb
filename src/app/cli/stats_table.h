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

// Seconds with four decimals, fps and fill rate of the median run, the
// spread in percent, marked "!" when wide.
std::vector<std::string> StatsTable(const TargetResults& Run, const RunContext& Context);

// The work checksum of every row, and for rows that time frames the median,
// 95th and 99th percentile and slowest frame in milliseconds.
std::vector<std::string> DetailsTable(const TargetResults& Run);

}  // namespace tbt
