// The history as comma-separated values, for spreadsheets and scripts.
#pragma once

#include <string>
#include <vector>

#include "app/history/history_table.h"

namespace tbt {

// A header line, then one line per run of each row: test, routine, isa,
// threads, machine, date, commit, version, seconds_median, seconds_min,
// seconds_max, and the step rule's finding on the newest run (verdict as
// StepWord names it, change, band, earlier_runs), which only the row's
// newest line holds. A missing commit, and the change and band of a row
// with too few runs for a verdict, are empty cells.
std::string HistoryToCsv(const std::vector<HistorySeries>& History);

}  // namespace tbt
