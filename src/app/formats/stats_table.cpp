/*
 * Builds the text tables for one run, each filled into a report from top to bottom and rendered to
 * lines at the end. StatsTable and DetailsTable write titles, a header, the rows grouped under
 * their tests, and then notes, using the same helpers; PlainTable leaves its layout to
 * AddEngineTable. Cells are addressed by fixed column numbers, so a change to a header list must
 * be matched in the loop that fills the rows.
 */
#include "app/formats/stats_table.h"

#include <algorithm>
#include <cstddef>

#include "app/core/engine_table.h"
#include "app/core/number_text.h"
#include "app/core/run_label.h"
#include "app/core/work_checksum.h"
#include "report/tzr_report.h"

namespace tbt {
namespace {

// What a table of a run names it by, as in "avx512, 1 thread".
std::string RunName(const TargetResults& run) { return RunLabel(run.Target, run.Threads, ThreadCount::Always); }

// Item.Count() is the index just past the row's last cell, so the names fill the columns from 0 in
// the order given.
void AddHeader(TSReport& report, std::initializer_list<const char*> names) {
  TReportRow& header = report.AddRow();
  for (const char* name : names) header.Item.Cell(header.Item.Count()).Text = name;
}

// Adds a title row for each new test (with the streaming limit, where it was
// measured) and a row named after the routine.
TReportRow& AddRowUnderItsTest(TSReport& report, std::string& test, const RowResult& row) {
  // The caller keeps test between calls, as the title last written. Rows of one test must
  // therefore be adjacent, or its title appears again, and the streaming limit shown is that of
  // the first row in the group.
  if (row.Test != test) {
    test = row.Test;
    report.AddRowCell(kReportTitleRow).Text =
        row.LimitPixelsPerSecond > 0
            ? test + "; streaming limit " + PixRateText(static_cast<int64_t>(row.LimitPixelsPerSecond))
            : test;
  }
  TReportRow& line = report.AddRow();
  line.Item.Cell(0).Text = row.Routine;
  return line;
}

std::vector<std::string> Rendered(TSReport& report) {
  LineList lines;
  report.Render(lines);
  return lines.Lines();
}

std::string SeedText(const RunContext& context) { return "seed " + std::to_string(context.Seed); }

}  // namespace

std::vector<std::string> StatsTable(const TargetResults& Run, const RunContext& Context) {
  TSReport report;
  report.AddRowCell(kReportTitleRow).Text = "CPU: " + Context.Processor;
  // The number of runs is the count of times in the first row, or 0 when there are no rows;
  // Context.Repeat decides only whether the warm-up is mentioned.
  report.AddRowCell(kReportTitleRow).Text =
      RunName(Run) + ": median of " + std::to_string(Run.Rows.empty() ? 0 : Run.Rows.front().Seconds.size()) + " runs" +
      (Context.Repeat > 0 ? " after a warm-up" : "") + ", " + SeedText(Context);
  AddHeader(report, {"Test name", "min", "max", "fps", "fillrate", "spread"});
  // One row with a measured limit is enough to add the column and its note; rows without one leave
  // the cell unset.
  const bool limits =
      std::any_of(Run.Rows.begin(), Run.Rows.end(), [](const RowSeries& s) { return s.FractionOfLimit().has_value(); });
  // Must follow AddHeader directly, while the header is still the report's last row. Column 6 is
  // the first one after the six names above.
  if (limits) report.Row(report.Count() - 1).Item.Cell(6).Text = "of limit";
  std::string test;
  for (const RowSeries& s : Run.Rows) {
    TReportRow& line = AddRowUnderItsTest(report, test, s.Row);
    line.Item.Cell(1).Text = FormatNum(s.MinSeconds(), 4);
    line.Item.Cell(2).Text = FormatNum(s.MaxSeconds(), 4);
    line.Item.Cell(3).Text = s.Row.Fps > 0 ? FormatNum(s.Row.Fps, 2) : kNoRateText;
    const std::string fillRate = FillRateText(s.Row);
    line.Item.Cell(4).Text = fillRate.empty() ? " " : fillRate;
    line.Item.Cell(5).Text = PercentText(s.Spread()) + (s.Spread() > kWideSpread ? " !" : "");
    if (const std::optional<double> fraction = s.FractionOfLimit()) line.Item.Cell(6).Text = FormatNum(*fraction, 2);
  }
  report.AddRowCell(kReportTitleRow).Text =
      "min, max = the fastest and slowest run in seconds; fps and fillrate of the median run; spread = (max - min) / "
      "median; ! marks a spread over " +
      PercentText(kWideSpread, 0);
  if (limits) {
    report.AddRowCell(kReportTitleRow).Text = kOfLimitNote;
    // An empty optional compares as less than 1, so rows without a limit do not bring up this
    // note.
    if (std::any_of(Run.Rows.begin(), Run.Rows.end(), [](const RowSeries& s) { return s.FractionOfLimit() > 1; }))
      report.AddRowCell(kReportTitleRow).Text = kAboveLimitNote;
  }
  report.AddRowCell(kReportTitleRow).Text = kBinaryUnitsNote;
  // Tests whether a processor was recorded, not its number, so pinning to processor 0 is noted
  // too.
  if (Context.PinnedCpu)
    report.AddRowCell(kReportTitleRow).Text = "pinned to processor " + std::to_string(*Context.PinnedCpu);
  return Rendered(report);
}

std::vector<std::string> PlainTable(const TargetResults& Run, const RunContext& Context, bool Named) {
  TSReport report;
  std::vector<RowResult> rows;
  for (const RowSeries& s : Run.Rows) rows.push_back(s.Row);
  // Gives a list of one line or an empty list, so the title and the units note are passed on
  // together or not at all.
  const auto named = [Named](std::string text) {
    return Named ? std::vector{std::move(text)} : std::vector<std::string>();
  };
  // A run without plain facts gets default-constructed ones, so the table is still made.
  AddEngineTable(report, Run.Plain.value_or(PlainRunFacts{}), Run.Threads, rows,
                 named(RunName(Run) + ": one run, " + SeedText(Context)), named(kBinaryUnitsNote));
  return Rendered(report);
}

std::vector<std::string> DetailsTable(const TargetResults& Run, const RunContext& Context) {
  TSReport report;
  report.AddRowCell(kReportTitleRow).Text = RunName(Run) + ": work checksums and frame times";
  AddHeader(report, {"Test name", "sec", "checksum", "p50 ms", "p95 ms", "p99 ms", "slowest ms"});
  // The optional heading goes into column 7, after the seven fixed ones, and has to be set before
  // any further row is added.
  if (Context.TscHz) report.Row(report.Count() - 1).Item.Cell(7).Text = "ref cycles/px";
  std::string test;
  for (const RowSeries& s : Run.Rows) {
    TReportRow& line = AddRowUnderItsTest(report, test, s.Row);
    line.Item.Cell(1).Text = FormatNum(s.Row.Seconds, 4);
    line.Item.Cell(2).Text = ChecksumText(s.Row.Checksum) + (s.ChecksumsAgree ? "" : " (differs between runs)");
    if (s.Frames) {
      // Columns 3 to 6 follow the order of the header's p50, p95, p99 and slowest. A row without
      // frame times leaves them unset, and the ticks keep their own column 7. Seconds become
      // milliseconds: 0.0125 is shown as 12.50.
      int32_t col = 3;
      for (const double seconds : {s.Frames->P50, s.Frames->P95, s.Frames->P99, s.Frames->Max})
        line.Item.Cell(col++).Text = FormatNum(1000 * seconds, 2);
    }
    if (const std::optional<double> cycles = s.ReferenceCyclesPerPixel(Context.TscHz))
      line.Item.Cell(7).Text = FormatNum(*cycles, 3);
  }
  report.AddRowCell(kReportTitleRow).Text = "sec = the median run in seconds";
  // The rate is in hertz and is shown in GHz: 2500000000 / 1e9 gives 2.500.
  if (Context.TscHz)
    report.AddRowCell(kReportTitleRow).Text = "ref cycles/px = time-stamp counter ticks per pixel, at its constant " +
                                              FormatNum(*Context.TscHz / 1e9, 3) + " GHz, not the core clock";
  return Rendered(report);
}

}  // namespace tbt
