/*
 * Lays out a run's measurements as report rows: title lines, a four-column header, then one line
 * of cells per measurement. Both the header and the lines grow by writing to the cell at the
 * current count, so the order of the writes is the order of the columns, and EngineRowCells must
 * keep to the header's order.
 */
#include "app/core/engine_table.h"

#include "app/core/number_text.h"
#include "app/core/run_label.h"

namespace tbt {

std::vector<std::string> EngineRowCells(const RowResult& Row) {
  const std::string fillRate = FillRateText(Row);
  return {Row.Routine, FormatNum(Row.Seconds, 2), Row.Seconds > 0 ? FormatNum(Row.Fps, 2) : kNoRateText,
          fillRate.empty() ? " " : fillRate};
}

void AddEngineTable(TSReport& Report, const PlainRunFacts& Run, int32_t Threads, const std::vector<RowResult>& Rows,
                    const std::vector<std::string>& Titles, const std::vector<std::string>& Notes) {
  // The table keeps its one-thread meaning; any other count is named.
  Report.AddRowCell(kReportTitleRow).Text = RunLabel("CPU: " + Run.CpuName, Threads);
  for (const std::string& title : Titles) Report.AddRowCell(kReportTitleRow).Text = title;
  TReportRow& header = Report.AddRow();
  for (const char* name : {"Test name", "sec", "fps", "fillrate"}) header.Item.Cell(header.Item.Count()).Text = name;
  const std::string* test = nullptr;
  for (const RowResult& row : Rows) {
    // Rows of one test must be adjacent: the title is written whenever the test differs from the
    // previous row's.
    if (!test || row.Test != *test) Report.AddRowCell(kReportTitleRow).Text = *(test = &row.Test);
    TReportRow& line = Report.AddRow();
    for (const std::string& cell : EngineRowCells(row)) line.Item.Cell(line.Item.Count()).Text = cell;
  }
  Report.AddRowCell(kReportTitleRow).Text = "Total time: " + FormatNum(Run.TotalSeconds, 2) + " sec";
  for (const std::string& note : Notes) Report.AddRowCell(kReportTitleRow).Text = note;
}

}  // namespace tbt
