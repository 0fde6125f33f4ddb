/*
 * Turns several benchmark runs into a text table of frame-rate ratios against one baseline run.
 * SpeedupTable and ScalingTable choose the baseline and hand it to RatioTable with two callbacks,
 * one for a column's heading and one for a cell, so row matching and missing rates are handled in
 * one place. Both return early on an empty list, because RatioTable reads the first run without
 * checking that there is one.
 */
#include "app/formats/speedup_table.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "app/core/number_text.h"
#include "app/core/run_label.h"
#include "report/tzr_report.h"

namespace tbt {
namespace {

// Null when the run has no such row. The pointer leads into rows, so it is good only while that
// vector lives unchanged.
const RowResult* FindRow(const std::vector<RowResult>& rows, const RowResult& like) {
  for (const RowResult& r : rows)
    if (r.Test == like.Test && r.Routine == like.Routine) return &r;
  return nullptr;
}

// The rows of the first run, each against the row of the same test and
// routine in base and in each run (runs may measure different rows: the
// plain C++ blits have no game scene); one column per run headed
// label(run), each cell cell(run, ratio of the frame rates).
std::vector<std::string> RatioTable(const std::string& title, const std::vector<TargetRun>& runs, const TargetRun& base,
                                    const std::function<std::string(const TargetRun&)>& label,
                                    const std::function<std::string(const TargetRun&, double)>& cell) {
  TSReport report;
  report.AddRowCell(kReportTitleRow).Text = title;
  TReportRow& header = report.AddRow();
  header.Item.Cell(0).Text = "Test name";
  for (size_t t = 0; t < runs.size(); ++t) header.Item.Cell(static_cast<int32_t>(t + 1)).Text = label(runs[t]);

  std::string test;
  for (const RowResult& first : runs.front().Rows) {
    if (first.Test != test) report.AddRowCell(kReportTitleRow).Text = test = first.Test;
    TReportRow& row = report.AddRow();
    row.Item.Cell(0).Text = first.Routine;
    const RowResult* b = FindRow(base.Rows, first);
    for (size_t t = 0; t < runs.size(); ++t) {
      const RowResult* r = FindRow(runs[t].Rows, first);
      // Both rates must be above zero: a zero baseline would be a division by zero, and a zero
      // rate would read as a measured 0.00x.
      const bool comparable = b && r && r->Fps > 0 && b->Fps > 0;
      row.Item.Cell(static_cast<int32_t>(t + 1)).Text =
          comparable ? cell(runs[t], r->Fps / b->Fps) : std::string(kNoRateText);
    }
  }
  LineList lines;
  report.Render(lines);
  return lines.Lines();
}

std::string Times(double ratio) { return FormatNum(ratio, 2) + "x"; }

}  // namespace

std::vector<std::string> SpeedupTable(const std::vector<TargetRun>& runs, const std::string& baseline) {
  if (runs.empty()) return {};
  auto base = std::find_if(runs.begin(), runs.end(), [&](const TargetRun& r) { return r.Target == baseline; });
  if (base == runs.end()) base = std::prev(runs.end());
  return RatioTable(
      "Speed-up over " + base->Target + " on " + ThreadCountText(base->Threads) + " (frames per second)", runs, *base,
      [](const TargetRun& run) { return run.Target; }, [](const TargetRun&, double ratio) { return Times(ratio); });
}

std::vector<std::string> ScalingTable(const std::vector<TargetRun>& runs) {
  if (runs.empty()) return {};
  // On a tie the earliest run wins. base refers into runs, so the cell callback can capture it by
  // reference.
  const TargetRun& base =
      *std::min_element(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.Threads < b.Threads; });
  return RatioTable(
      "Scaling on " + base.Target + " over " + ThreadCountText(base.Threads) + " (speed-up, efficiency)", runs, base,
      [](const TargetRun& run) { return ThreadCountText(run.Threads); },
      [&base](const TargetRun& run, double ratio) {
        // With a baseline on 2 threads and a run on 8 that is 3 times as fast, 3 * 2 / 8 = 0.75,
        // shown as "3.00x 75%".
        const double efficiency = ratio * base.Threads / run.Threads;
        return Times(ratio) + " " + PercentText(efficiency, 0);
      });
}

}  // namespace tbt
