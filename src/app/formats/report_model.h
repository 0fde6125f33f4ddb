// What the HTML report shows, worked out from the runs before any markup:
// per test its rows of every run, the bars of its grouped chart and the
// lines of its trend over time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/utc_date.h"
#include "app/results/results.h"

namespace tbt {

// One row of one run: a line of the test's table, a bar of its chart (where
// its rate was measured) and a point of its trend.
struct ReportRow {
  size_t Run = 0;  // index of its run
  std::string Target;
  int32_t Threads = 1;
  std::string Routine;
  const RowSeries* Series = nullptr;  // in the runs given to MakeReportModel
  size_t BarSeries = 0;               // index into TestReport::Bars
};

// The bars of one run on one instruction set and thread count, one per
// routine of the test; none where the run lacks the routine or its rate is
// not measured.
struct BarSeries {
  std::string Label;
  uint32_t Colour = 0;                      // 0xRRGGBB
  std::vector<std::optional<size_t>> Rows;  // per routine, into TestReport::Rows
};

// One routine on one processor, instruction set and thread count over time.
struct TrendLine {
  std::string Label;
  uint32_t Colour = 0;
  std::vector<size_t> Rows;  // into TestReport::Rows, oldest first
};

struct TestReport {
  std::string Title;
  std::vector<std::string> Routines;  // in the order the runs give them
  std::vector<ReportRow> Rows;        // by run, then as the run gives them
  std::vector<BarSeries> Bars;
  // Empty unless the test's rows come from runs of several dates.
  std::vector<TrendLine> Trend;
};

struct ReportModel {
  std::vector<std::string> RunLabels;  // "[1]", "[2]", ... in the order given
  std::vector<TestReport> Tests;       // in the order they first appear
};

// A bar's or point's frames per second; none where it was not measured.
std::optional<double> MeasuredFps(const ReportRow& Row);

// The model points into Runs, which must outlive it.
ReportModel MakeReportModel(const std::vector<ResultSet>& Runs);

}  // namespace tbt
