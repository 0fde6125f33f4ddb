// The results of one or more runs as one self-contained HTML page: a context
// table per run, per test a grouped bar chart of frames per second, a trend
// over time where the runs come from several dates, and sortable tables that
// hold every figure the charts show and read without JavaScript.
#pragma once

#include <string>
#include <vector>

#include "app/results/results.h"

namespace tbt {

// Runs in the order they are shown; Sources names where each came from (a
// file name), one per run, or is empty. ChartLibrary is Chart.js's code,
// inlined so that the page needs no network. Every text from the results is
// escaped.
std::string ReportHtml(const std::vector<ResultSet>& Runs, const std::vector<std::string>& Sources,
                       const std::string& ChartLibrary);

}  // namespace tbt
