// The results of one or more runs as one self-contained HTML page: a context
// table per run, per test a grouped bar chart of frames per second, a trend
// over time where the runs come from several dates, and sortable tables that
// hold every figure the charts show and read without JavaScript.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/results/results.h"

namespace tbt {

// The most series (runs on an instruction set and thread count) one test's
// chart takes: its legend still names each at once, and its bars stay
// wider than a pixel.
inline constexpr size_t kMaxReportSeries = 64;

// Runs in the order they are shown; Sources names where each came from (a
// file name), one per run, or is empty. ChartLibrary is Chart.js's code,
// inlined so that the page needs no network. Every text from the results is
// escaped. Raises an Exception, before anything is made, when a test's
// chart would take more than kMaxReportSeries series.
std::string ReportHtml(const std::vector<ResultSet>& Runs, const std::vector<std::string>& Sources,
                       const std::string& ChartLibrary);

}  // namespace tbt
