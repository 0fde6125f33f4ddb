/*
 * Renders one column per run and one line per row of the first run, each cell dividing that run's
 * Fps by the baseline's for the same test and routine. The baseline is settled once, before the
 * table is built. Rows are found by searching, so that runs may hold them in different orders.
 */
#include "app/cli/speedup_table.h"

#include <algorithm>
#include <iterator>

#include "app/bench/number_text.h"
#include "report/tzr_report.h"

namespace tbt {
namespace {

const RowResult* FindRow(const std::vector<RowResult>& rows, const RowResult& like) {
  for (const RowResult& r : rows)
    if (r.Test == like.Test && r.Routine == like.Routine) return &r;
  return nullptr;
}

}  // namespace

std::vector<std::string> SpeedupTable(const std::vector<TargetRun>& runs, const std::string& baseline) {
  if (runs.empty()) return {};
  auto base = std::find_if(runs.begin(), runs.end(), [&](const TargetRun& r) { return r.Target == baseline; });
  // The return for no runs above is what makes std::prev valid here.
  if (base == runs.end()) base = std::prev(runs.end());

  TSReport report;
  report.AddRowCell(kReportTitleRow).Text = "Speed-up over " + base->Target + " (frames per second)";
  TReportRow& header = report.AddRow();
  header.Item.Cell(0).Text = "Test name";
  for (size_t t = 0; t < runs.size(); ++t) header.Item.Cell(static_cast<int32_t>(t + 1)).Text = runs[t].Target;

  // The rows of the first run, each over the baseline's row of the same
  // test and routine: runs may measure different rows (the plain C++ blits
  // have no game scene).
  std::string test;
  for (const RowResult& first : runs.front().Rows) {
    // A title is added whenever the test differs from the row before, so the rows of one test must
    // stand together.
    if (first.Test != test) report.AddRowCell(kReportTitleRow).Text = test = first.Test;
    TReportRow& row = report.AddRow();
    row.Item.Cell(0).Text = first.Routine;
    const RowResult* b = FindRow(base->Rows, first);
    for (size_t t = 0; t < runs.size(); ++t) {
      const RowResult* r = FindRow(runs[t].Rows, first);
      // Requiring both rates above 0 also keeps the division from a zero: 150 over 60 gives 2.5.
      const bool comparable = b && r && r->Fps > 0 && b->Fps > 0;
      row.Item.Cell(static_cast<int32_t>(t + 1)).Text =
          comparable ? FormatNum(r->Fps / b->Fps, 2) + "x" : std::string(kNoRateText);
    }
  }
  LineList lines;
  report.Render(lines);
  return lines.Lines();
}

}  // namespace tbt
