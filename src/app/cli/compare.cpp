#include "app/cli/compare.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "app/core/number_text.h"
#include "app/core/printable_text.h"
#include "report/tzr_report.h"

namespace tbt {
namespace {

// The baseline's run on the same instruction set and thread count, else on
// the same instruction set, else the only run it holds.
const TargetResults* BaselineFor(const ResultSet& baseline, const TargetResults& now) {
  const TargetResults* sameTarget = nullptr;
  for (const TargetResults& run : baseline.Runs) {
    if (run.Target != now.Target) continue;
    if (run.Threads == now.Threads) return &run;
    if (!sameTarget) sameTarget = &run;
  }
  if (sameTarget) return sameTarget;
  return baseline.Runs.size() == 1 ? &baseline.Runs.front() : nullptr;
}

const RowSeries* FindRow(const TargetResults* run, const RowResult& row) {
  if (!run) return nullptr;
  for (const RowSeries& r : run->Rows)
    if (r.Row.Test == row.Test && r.Row.Routine == row.Routine) return &r;
  return nullptr;
}

}  // namespace

Comparison Compare(const ResultSet& Now, const ResultSet& Baseline, const std::string& BaselineName) {
  // The name, as given on the command line, may hold any bytes.
  Comparison result{EscapedText(BaselineName), {}, std::nullopt};
  double logSum = 0;
  int ratios = 0;
  for (const TargetResults& run : Now.Runs) {
    const TargetResults* old = BaselineFor(Baseline, run);
    for (const RowSeries& series : run.Rows) {
      const RowSeries* before = FindRow(old, series.Row);
      RowComparison row{run.Target, series.Row.Test, series.Row.Routine, before ? before->Row.Fps : 0,
                        series.Row.Fps, std::nullopt};
      if (row.OldFps > 0 && row.NewFps > 0) {
        row.Ratio = row.NewFps / row.OldFps;
        logSum += std::log(*row.Ratio);
        ++ratios;
      }
      result.Rows.push_back(std::move(row));
    }
  }
  if (ratios > 0) result.GeometricMean = std::exp(logSum / ratios);
  return result;
}

std::vector<std::string> ComparabilityWarnings(const ResultSet& Now, const ResultSet& Baseline,
                                               const std::string& BaselineName) {
  std::vector<std::string> warnings;
  const std::string baseline = EscapedText(BaselineName);
  const auto differs = [&](const std::string& what, const std::string& here, const std::string& there) {
    if (here != there)
      warnings.push_back("compared with " + baseline + ", which differs in " + what + ": " + here + " here, " +
                         there + " there");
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
  if (!files.empty())
    warnings.push_back("compared with " + baseline + ", whose asset files differ: " + files);
  for (const TargetResults& run : Now.Runs) {
    const TargetResults* old = BaselineFor(Baseline, run);
    if (old && old->Target != run.Target) differs("instruction set", run.Target, old->Target);
    if (old && old->Threads != run.Threads)
      differs("thread count", std::to_string(run.Threads), std::to_string(old->Threads));
  }
  return warnings;
}

std::vector<RowComparison> SlowerBeyond(const Comparison& Result, double Percent) {
  std::vector<RowComparison> slower;
  for (const RowComparison& row : Result.Rows)
    if (row.Ratio && 1 / *row.Ratio > 1 + Percent / 100) slower.push_back(row);
  return slower;
}

std::vector<std::string> ComparisonTable(const Comparison& Result) {
  std::set<std::string> targets;
  for (const RowComparison& row : Result.Rows) targets.insert(row.Target);
  const bool manyTargets = targets.size() > 1;

  TSReport report;
  report.AddRowCell(kReportTitleRow).Text = "Compared with " + Result.Baseline + " (frames per second; above 1 is faster)";
  TReportRow& header = report.AddRow();
  for (const char* text : {"Test name", "before", "now", "ratio"}) header.Item.Cell(header.Item.Count()).Text = text;
  std::string group;
  for (const RowComparison& row : Result.Rows) {
    const std::string title = manyTargets ? row.Target + ": " + row.Test : row.Test;
    if (title != group) report.AddRowCell(kReportTitleRow).Text = group = title;
    TReportRow& line = report.AddRow();
    line.Item.Cell(0).Text = row.Routine;
    line.Item.Cell(1).Text = row.OldFps > 0 ? FormatNum(row.OldFps, 2) : kNoRateText;
    line.Item.Cell(2).Text = row.NewFps > 0 ? FormatNum(row.NewFps, 2) : kNoRateText;
    line.Item.Cell(3).Text = row.Ratio ? FormatNum(*row.Ratio, 3) + "x" : kNoRateText;
  }
  report.AddRowCell(kReportTitleRow).Text =
      "Geometric mean: " + (Result.GeometricMean ? FormatNum(*Result.GeometricMean, 3) + "x" : kNoRateText);
  LineList lines;
  report.Render(lines);
  return lines.Lines();
}

}  // namespace tbt
