/*
 * Renders a comparison of several results with a baseline as the lines of a text table.
 * ComparisonTable first collects the distinct row keys of all pairs, then looks each key up in
 * per-pair indexes to fill its cells, and closes with geometric means and notes. Tags tie the
 * parts together: the baseline is [1] and Pairs[k] is [k+2], so Pairs must follow the order of
 * Results after its first entry.
 */
#include "app/formats/comparison_table.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "app/core/number_text.h"
#include "app/core/printable_text.h"
#include "app/core/run_label.h"
#include "report/tzr_report.h"

namespace tbt {
namespace {

// A row's place in the comparison: its run and its name.
using RowKey = std::tuple<std::string, int32_t, std::string, std::string>;
RowKey KeyOf(const RowComparison& r) { return {r.Target, r.Threads, r.Test, r.Routine}; }

// Rows by their key (the first of a key where a saved result repeats one),
// so that large saved results are matched in n log n.
std::map<RowKey, const RowComparison*> IndexOf(const std::vector<RowComparison>& rows) {
  std::map<RowKey, const RowComparison*> index;
  // The index points into the vector it was built from, which must neither change nor go away
  // while the index is used.
  for (const RowComparison& row : rows) index.emplace(KeyOf(row), &row);
  return index;
}

// Empty when the result has no such row, which differs from a row without a rate. The member
// pointer lets one function serve both OldFps and NewFps.
std::string RateCell(const RowComparison* row, double RowComparison::*fps) {
  if (!row) return "";
  return row->*fps > 0 ? FormatNum(row->*fps, 2) : kNoRateText;
}

// A baseline row that the result has no like of is unmatched in its column.
std::string RatioCell(const RowComparison* row, bool baselineOnly) {
  if (!row) return baselineOnly ? "unmatched" : "";
  // Matched is tested before Ratio: a matched row may still have no ratio, and then shows the
  // no-rate text rather than "unmatched".
  if (!row->Matched) return "unmatched";
  if (!row->Ratio) return kNoRateText;
  return FormatNum(*row->Ratio, 3) + "x" + (row->MatchedWith.empty() ? "" : " vs " + row->MatchedWith);
}

}  // namespace

std::vector<std::string> ComparisonTable(const ComparisonSet& Set) {
  // Every row of any result, in the order the compared results hold them,
  // then the baseline's rows that none of them has.
  std::vector<RowComparison> keys;
  std::set<RowKey> seen;
  std::vector<std::map<RowKey, const RowComparison*>> rows, baselineOnly;
  for (const Comparison& pair : Set.Pairs) {
    rows.push_back(IndexOf(pair.Rows));
    baselineOnly.push_back(IndexOf(pair.BaselineOnly));
  }
  // A key counts once: a row found in pairs 1 and 2 is taken from pair 1, and the second insert
  // reports it as already seen.
  const auto addKeys = [&](const std::vector<RowComparison>& from) {
    for (const RowComparison& row : from)
      if (seen.insert(KeyOf(row)).second) keys.push_back(row);
  };
  for (const Comparison& pair : Set.Pairs) addKeys(pair.Rows);
  // A second pass, not part of the first: a row missing from pair 1 but present in pair 2 would
  // otherwise be placed among the baseline's leftovers.
  for (const Comparison& pair : Set.Pairs) addKeys(pair.BaselineOnly);
  const auto find = [](const std::map<RowKey, const RowComparison*>& index,
                       const RowComparison& key) -> const RowComparison* {
    const auto at = index.find(KeyOf(key));
    return at == index.end() ? nullptr : at->second;
  };
  // With a single run its label would be the same on every title, so it is left out below.
  std::set<std::string> runs;
  for (const RowComparison& k : keys) runs.insert(RunLabel(k.Target, k.Threads));

  const auto tag = [](size_t i) { return "[" + std::to_string(i + 1) + "]"; };
  TSReport report;
  report.AddRowCell(kReportTitleRow).Text =
      "Frames per second compared with " + tag(0) + ", the baseline (a ratio above 1 is faster)";
  for (size_t i = 0; i < Set.Results.size(); ++i) {
    const ResultLabel& r = Set.Results[i];
    report.AddRowCell(kReportTitleRow).Text = tag(i) + " " + EscapedText(r.Name) + ": " + r.Processor + ", " + r.Date;
  }
  TReportRow& header = report.AddRow();
  header.Item.Cell(0).Text = "Test name";
  header.Item.Cell(1).Text = tag(0);
  // Cells are appended at Count(), so the rows below must add theirs in this same order. For two
  // pairs the columns are name, [1], [2], [2]/[1], [3], [3]/[1] and then the gate.
  for (size_t k = 0; k < Set.Pairs.size(); ++k) {
    header.Item.Cell(header.Item.Count()).Text = tag(k + 1);
    header.Item.Cell(header.Item.Count()).Text = tag(k + 1) + "/" + tag(0);
  }
  if (Set.GatePercent) header.Item.Cell(header.Item.Count()).Text = "gate";

  std::string group;
  for (const RowComparison& key : keys) {
    const std::string title = (runs.size() > 1 ? RunLabel(key.Target, key.Threads) + ": " : "") + key.Test;
    // Keys are not sorted by title, so a title comes back when its rows are not adjacent, as with
    // baseline rows added at the end.
    if (title != group) report.AddRowCell(kReportTitleRow).Text = group = title;
    // The baseline's rate: from any pair that matched the row, else from its
    // own rows.
    const RowComparison* old = nullptr;
    for (size_t k = 0; k < Set.Pairs.size() && !old; ++k) {
      const RowComparison* only = find(baselineOnly[k], key);
      const RowComparison* row = find(rows[k], key);
      // A row that is present but unmatched gives no baseline rate, so the search goes on to the
      // next pair.
      if (only || (row && row->Matched)) old = only ? only : row;
    }
    TReportRow& line = report.AddRow();
    line.Item.Cell(0).Text = key.Routine;
    line.Item.Cell(1).Text = RateCell(old, &RowComparison::OldFps);
    for (size_t k = 0; k < Set.Pairs.size(); ++k) {
      const RowComparison* row = find(rows[k], key);
      line.Item.Cell(line.Item.Count()).Text = RateCell(row, &RowComparison::NewFps);
      line.Item.Cell(line.Item.Count()).Text = RatioCell(row, find(baselineOnly[k], key) != nullptr);
    }
    if (Set.GatePercent) {
      // The gate judges the last pair alone. Keys come from the pairs, so without a pair this loop
      // has no pass and back() is not reached.
      const RowComparison* row = find(rows.back(), key);
      line.Item.Cell(line.Item.Count()).Text = row ? GateVerdictText(Judge(*row, *Set.GatePercent)) : "";
    }
  }
  for (size_t k = 0; k < Set.Pairs.size(); ++k) {
    const Comparison& pair = Set.Pairs[k];
    // Both sides count: 3 unmatched rows of the result and 2 of the baseline give "5 unmatched
    // rows left out".
    const size_t unmatched = pair.UnmatchedRows() + pair.BaselineOnly.size();
    report.AddRowCell(kReportTitleRow).Text =
        "Geometric mean " + tag(k + 1) + "/" + tag(0) + ": " +
        (pair.GeometricMean ? FormatNum(*pair.GeometricMean, 3) + "x" : kNoRateText) +
        (unmatched ? " (" + std::to_string(unmatched) + " unmatched rows left out)" : "");
  }
  if (std::any_of(Set.Pairs.begin(), Set.Pairs.end(),
                  [](const Comparison& pair) { return pair.UnmatchedRows() + pair.BaselineOnly.size() > 0; }))
    report.AddRowCell(kReportTitleRow).Text =
        "unmatched: no row of the same test, routine, instruction set and thread count on the other side";
  if (Set.GatePercent) {
    // The tag of the last result, the one judged above: [3] for two pairs.
    for (const std::string& line : GateRuleText(*Set.GatePercent, tag(Set.Pairs.size()), tag(0)))
      report.AddRowCell(kReportTitleRow).Text = "gate " + line;
  }
  LineList lines;
  report.Render(lines);
  return lines.Lines();
}

}  // namespace tbt
