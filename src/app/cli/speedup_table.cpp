#include "app/cli/speedup_table.h"

#include <algorithm>

#include "app/core/number_text.h"
#include "report/tzr_report.h"

namespace tbt {

std::vector<std::string> SpeedupTable(const std::vector<TargetRun>& runs, const std::string& baseline) {
  if (runs.empty()) return {};
  auto base = std::find_if(runs.begin(), runs.end(), [&](const TargetRun& r) { return r.Target == baseline; });
  if (base == runs.end()) base = runs.begin();

  TSReport report;
  report.AddRowCell(kReportTitleRow).Text = "Speed-up over " + base->Target + " (frames per second)";
  TReportRow& header = report.AddRow();
  header.Item.Cell(0).Text = "Test name";
  for (size_t t = 0; t < runs.size(); ++t) header.Item.Cell(static_cast<int32_t>(t + 1)).Text = runs[t].Target;

  std::string test;
  for (size_t i = 0; i < base->Rows.size(); ++i) {
    const RowResult& b = base->Rows[i];
    if (b.Test != test) report.AddRowCell(kReportTitleRow).Text = test = b.Test;
    TReportRow& row = report.AddRow();
    row.Item.Cell(0).Text = b.Routine;
    for (size_t t = 0; t < runs.size(); ++t) {
      const auto& rows = runs[t].Rows;
      const bool comparable = i < rows.size() && rows[i].Routine == b.Routine && rows[i].Fps > 0 && b.Fps > 0;
      row.Item.Cell(static_cast<int32_t>(t + 1)).Text =
          comparable ? FormatNum(rows[i].Fps / b.Fps, 2) + "x" : std::string(kNoRateText);
    }
  }
  LineList lines;
  report.Render(lines);
  return lines.Lines();
}

}  // namespace tbt
