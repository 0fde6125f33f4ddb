#include "app/cli/compare.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "app/core/number_text.h"
#include "app/core/printable_text.h"
#include "report/tzr_report.h"

namespace tbt {
namespace {

// The baseline's run of the same instruction set and thread count; with a
// cross match, else of the same instruction set, else its only run.
const TargetResults* BaselineFor(const ResultSet& baseline, const TargetResults& now, bool cross) {
  const TargetResults* sameTarget = nullptr;
  for (const TargetResults& run : baseline.Runs) {
    if (run.Target != now.Target) continue;
    if (run.Threads == now.Threads) return &run;
    if (!sameTarget) sameTarget = &run;
  }
  if (!cross) return nullptr;
  if (sameTarget) return sameTarget;
  return baseline.Runs.size() == 1 ? &baseline.Runs.front() : nullptr;
}

const RowSeries* FindRow(const TargetResults* run, const RowResult& row) {
  if (!run) return nullptr;
  for (const RowSeries& r : run->Rows)
    if (r.Row.Test == row.Test && r.Row.Routine == row.Routine) return &r;
  return nullptr;
}

// The frame rate of every repeat (of the median alone in a result that has
// no repeats); a repeat too short to time has an unbounded rate.
std::vector<double> RepeatRates(const RowSeries& s) {
  if (s.Seconds.empty()) return {s.Row.Fps};
  std::vector<double> rates;
  for (const double seconds : s.Seconds)
    rates.push_back(seconds > 0 ? s.Row.Count / seconds : std::numeric_limits<double>::infinity());
  return rates;
}

RowComparison RowOf(const TargetResults& run, const RowSeries& s) {
  RowComparison row;
  row.Target = run.Target;
  row.Threads = run.Threads;
  row.Test = s.Row.Test;
  row.Routine = s.Row.Routine;
  return row;
}

// A row's place in the comparison: its run and its name.
using RowKey = std::tuple<std::string, int32_t, std::string, std::string>;
RowKey KeyOf(const RowComparison& r) { return {r.Target, r.Threads, r.Test, r.Routine}; }

// Rows by their key (the first of a key where a saved result repeats one),
// so that large saved results are matched in n log n.
std::map<RowKey, const RowComparison*> IndexOf(const std::vector<RowComparison>& rows) {
  std::map<RowKey, const RowComparison*> index;
  for (const RowComparison& row : rows) index.emplace(KeyOf(row), &row);
  return index;
}

}  // namespace

size_t Comparison::UnmatchedRows() const {
  return static_cast<size_t>(
      std::count_if(Rows.begin(), Rows.end(), [](const RowComparison& r) { return !r.Matched; }));
}

std::string RunLabel(const std::string& Target, int32_t Threads) {
  return Target + (Threads != 1 ? ", " + std::to_string(Threads) + " threads" : "");
}

Comparison Compare(const ResultSet& Now, const ResultSet& Baseline, const std::string& BaselineName, bool CrossMatch) {
  // The name, as given on the command line, may hold any bytes.
  Comparison result{EscapedText(BaselineName), {}, {}, std::nullopt};
  std::set<const RowSeries*> used;
  double logSum = 0;
  int ratios = 0;
  for (const TargetResults& run : Now.Runs) {
    const TargetResults* old = BaselineFor(Baseline, run, CrossMatch);
    for (const RowSeries& series : run.Rows) {
      RowComparison row = RowOf(run, series);
      row.NewFps = series.Row.Fps;
      row.NewRates = RepeatRates(series);
      if (const RowSeries* before = FindRow(old, series.Row)) {
        used.insert(before);
        row.Matched = true;
        row.OldFps = before->Row.Fps;
        row.OldRates = RepeatRates(*before);
        if (old->Target != run.Target || old->Threads != run.Threads)
          row.MatchedWith = RunLabel(old->Target, old->Threads);
      }
      if (row.OldFps > 0 && row.NewFps > 0) {
        row.Ratio = row.NewFps / row.OldFps;
        logSum += std::log(*row.Ratio);
        ++ratios;
      }
      result.Rows.push_back(std::move(row));
    }
  }
  for (const TargetResults& run : Baseline.Runs)
    for (const RowSeries& series : run.Rows)
      if (!used.count(&series)) {
        RowComparison row = RowOf(run, series);
        row.OldFps = series.Row.Fps;
        row.OldRates = RepeatRates(series);
        result.BaselineOnly.push_back(std::move(row));
      }
  if (ratios > 0) result.GeometricMean = std::exp(logSum / ratios);
  return result;
}

std::vector<std::string> ComparabilityWarnings(const ResultSet& Now, const ResultSet& Baseline,
                                               const std::string& BaselineName, bool CrossMatch) {
  std::vector<std::string> warnings;
  const std::string baseline = EscapedText(BaselineName);
  const auto differs = [&](const std::string& what, const std::string& here, const std::string& there) {
    if (here != there)
      warnings.push_back("compared with " + baseline + ", which differs in " + what + ": " + here + " here, " + there +
                         " there");
  };
  const RunContext &now = Now.Context, &old = Baseline.Context;
  differs("seed", std::to_string(now.Seed), std::to_string(old.Seed));
  differs("processor", "\"" + now.Processor + "\"", "\"" + old.Processor + "\"");
  differs("build type", now.BuildType, old.BuildType);
  std::set<std::string> assets;
  const auto checksums = [](const RunContext& c) {
    std::map<std::string, std::optional<uint64_t>> sums;
    for (const AssetChecksum& a : c.Assets) sums[a.File] = a.Checksum;
    return sums;
  };
  const auto nowSums = checksums(now), oldSums = checksums(old);
  for (const auto& [file, sum] : nowSums)
    if (!oldSums.count(file) || oldSums.at(file) != sum) assets.insert(file);
  for (const auto& [file, sum] : oldSums)
    if (!nowSums.count(file)) assets.insert(file);
  std::string files;
  for (const std::string& file : assets) files += (files.empty() ? "" : ", ") + file;
  if (!files.empty()) warnings.push_back("compared with " + baseline + ", whose asset files differ: " + files);
  for (const TargetResults& run : Now.Runs) {
    const TargetResults* old = BaselineFor(Baseline, run, CrossMatch);
    if (old && old->Target != run.Target) differs("instruction set", run.Target, old->Target);
    if (old && old->Threads != run.Threads)
      differs("thread count", std::to_string(run.Threads), std::to_string(old->Threads));
  }
  return warnings;
}

std::vector<std::string> UnmatchedWarnings(const Comparison& Result, const std::string& ComparedName) {
  if (Result.UnmatchedRows() == 0) return {};
  std::vector<std::string> runs;
  for (const RowComparison& row : Result.Rows) {
    const std::string run = RunLabel(row.Target, row.Threads);
    if (!row.Matched && std::find(runs.begin(), runs.end(), run) == runs.end()) runs.push_back(run);
  }
  std::string names;
  for (const std::string& run : runs) names += (names.empty() ? "" : "; ") + run;
  return {std::to_string(Result.UnmatchedRows()) + " of " + std::to_string(Result.Rows.size()) + " rows of " +
          EscapedText(ComparedName) + " have no like in " + Result.Baseline +
          " (same test, routine, instruction set and thread count) and are left out of the geometric mean: " + names +
          " (--cross-match compares them with another run)"};
}

// A row fails only when every repeat of the new run is slower than every
// repeat of the baseline by more than the threshold: the slowdown then lies
// beyond both the threshold and the runs' own spread. A rank test (Mann-
// Whitney U, as Google Benchmark's compare.py) needs more repeats than a
// benchmark of minutes gets: with 3 against 3 its smallest two-sided p-value
// is 0.1, so it could never fail a row; this rule judges from one repeat on,
// and one fast repeat of a noisy run is enough to keep it from failing.
GateVerdict Judge(const RowComparison& Row, double Percent) {
  if (!Row.Matched || !Row.Ratio) return GateVerdict::NotCompared;
  const double factor = 1 + Percent / 100;
  if (1 / *Row.Ratio <= factor) return GateVerdict::Pass;
  const double fastestNew = *std::max_element(Row.NewRates.begin(), Row.NewRates.end());
  const double slowestOld = *std::min_element(Row.OldRates.begin(), Row.OldRates.end());
  return fastestNew * factor < slowestOld ? GateVerdict::Slower : GateVerdict::WithinSpread;
}

std::vector<RowComparison> SlowerBeyond(const Comparison& Result, double Percent) {
  std::vector<RowComparison> slower;
  for (const RowComparison& row : Result.Rows)
    if (Judge(row, Percent) == GateVerdict::Slower) slower.push_back(row);
  return slower;
}

namespace {

std::string RateCell(const RowComparison* row, double RowComparison::*fps) {
  if (!row) return "";
  return row->*fps > 0 ? FormatNum(row->*fps, 2) : kNoRateText;
}

// A baseline row that the result has no like of is unmatched in its column.
std::string RatioCell(const RowComparison* row, bool baselineOnly) {
  if (!row) return baselineOnly ? "unmatched" : "";
  if (!row->Matched) return "unmatched";
  if (!row->Ratio) return kNoRateText;
  return FormatNum(*row->Ratio, 3) + "x" + (row->MatchedWith.empty() ? "" : " vs " + row->MatchedWith);
}

const char* VerdictText(GateVerdict verdict) {
  switch (verdict) {
    case GateVerdict::Slower: return "SLOWER";
    case GateVerdict::WithinSpread: return "within spread";
    case GateVerdict::Pass: return "ok";
    case GateVerdict::NotCompared: break;
  }
  return "not gated";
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
  const auto addKeys = [&](const std::vector<RowComparison>& from) {
    for (const RowComparison& row : from)
      if (seen.insert(KeyOf(row)).second) keys.push_back(row);
  };
  for (const Comparison& pair : Set.Pairs) addKeys(pair.Rows);
  for (const Comparison& pair : Set.Pairs) addKeys(pair.BaselineOnly);
  const auto find = [](const std::map<RowKey, const RowComparison*>& index,
                       const RowComparison& key) -> const RowComparison* {
    const auto at = index.find(KeyOf(key));
    return at == index.end() ? nullptr : at->second;
  };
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
  for (size_t k = 0; k < Set.Pairs.size(); ++k) {
    header.Item.Cell(header.Item.Count()).Text = tag(k + 1);
    header.Item.Cell(header.Item.Count()).Text = tag(k + 1) + "/" + tag(0);
  }
  if (Set.GatePercent) header.Item.Cell(header.Item.Count()).Text = "gate";

  std::string group;
  for (const RowComparison& key : keys) {
    const std::string title = (runs.size() > 1 ? RunLabel(key.Target, key.Threads) + ": " : "") + key.Test;
    if (title != group) report.AddRowCell(kReportTitleRow).Text = group = title;
    // The baseline's rate: from any pair that matched the row, else from its
    // own rows.
    const RowComparison* old = nullptr;
    for (size_t k = 0; k < Set.Pairs.size() && !old; ++k) {
      const RowComparison* only = find(baselineOnly[k], key);
      const RowComparison* row = find(rows[k], key);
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
      const RowComparison* row = find(rows.back(), key);
      line.Item.Cell(line.Item.Count()).Text = row ? VerdictText(Judge(*row, *Set.GatePercent)) : "";
    }
  }
  for (size_t k = 0; k < Set.Pairs.size(); ++k) {
    const Comparison& pair = Set.Pairs[k];
    const size_t unmatched = pair.UnmatchedRows() + pair.BaselineOnly.size();
    report.AddRowCell(kReportTitleRow).Text =
        "Geometric mean " + tag(k + 1) + "/" + tag(0) + ": " +
        (pair.GeometricMean ? FormatNum(*pair.GeometricMean, 3) + "x" : kNoRateText) +
        (unmatched ? " (" + std::to_string(unmatched) + " unmatched rows left out)" : "");
  }
  report.AddRowCell(kReportTitleRow).Text =
      "unmatched: no row of the same test, routine, instruction set and thread count on the other side";
  if (Set.GatePercent) {
    const std::string percent = FormatNum(*Set.GatePercent, 1) + "%";
    report.AddRowCell(kReportTitleRow).Text = "gate: SLOWER when every repeat of " + tag(Set.Pairs.size()) +
                                              " is more than " + percent + " slower than every repeat of " + tag(0) +
                                              "; within spread when only the medians are";
  }
  LineList lines;
  report.Render(lines);
  return lines.Lines();
}

}  // namespace tbt
