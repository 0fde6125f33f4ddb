#include "app/results/compare.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "app/core/number_text.h"
#include "app/core/printable_text.h"
#include "app/core/run_label.h"
#include "app/core/text_join.h"
#include "app/results/rank_test.h"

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

// The median, over the run's rows matched on the same instruction set, of
// the streaming limit here over the baseline's, given to the run's rows
// (the last run.Rows.size() of rows).
void SetLimitRatio(const TargetResults& run, const TargetResults* old, std::vector<RowComparison>& rows) {
  if (!old || old->Target != run.Target) return;
  std::vector<double> ratios;
  for (const RowSeries& series : run.Rows)
    if (const RowSeries* before = FindRow(old, series.Row))
      if (series.Row.LimitPixelsPerSecond > 0 && before->Row.LimitPixelsPerSecond > 0)
        ratios.push_back(series.Row.LimitPixelsPerSecond / before->Row.LimitPixelsPerSecond);
  if (ratios.empty()) return;
  const double ratio = Median(ratios);
  for (auto row = rows.end() - static_cast<ptrdiff_t>(run.Rows.size()); row != rows.end(); ++row)
    row->LimitRatio = ratio;
}

}  // namespace

size_t Comparison::UnmatchedRows() const {
  return static_cast<size_t>(
      std::count_if(Rows.begin(), Rows.end(), [](const RowComparison& r) { return !r.Matched; }));
}

Comparison Compare(const ResultSet& Now, const ResultSet& Baseline, const std::string& BaselineName, bool CrossMatch) {
  // The name, as given on the command line, may hold any bytes.
  Comparison result;
  result.Baseline = EscapedText(BaselineName);
  result.BaselineDate = Baseline.Context.Date;
  result.BaselineCommit = Baseline.Context.GitCommit.value_or("");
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
    SetLimitRatio(run, old, result.Rows);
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
  const std::string files = Join({assets.begin(), assets.end()}, ", ");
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
  const std::string names = Join(runs, "; ");
  return {std::to_string(Result.UnmatchedRows()) + " of " + std::to_string(Result.Rows.size()) + " rows of " +
          EscapedText(ComparedName) + " have no like in " + Result.Baseline +
          " (same test, routine, instruction set and thread count) and are left out of the geometric mean: " + names +
          " (--cross-match compares them with another run)"};
}

// Why this rule: on a shared machine a row's repeats scatter widely, with
// a long tail of repeats that a neighbour took the core from, so medians
// and means move by more than a gate's few percent. The fastest repeat is
// the one the neighbour disturbed least, the best view of the code's own
// time; the rank test over every repeat keeps one lucky repeat from
// failing a row. At 5 repeats against 5 the test's smallest p-value is
// 1/252, so it can reject at 1%; below that it never could, and the gate
// refuses to judge before anything runs. Measured on a 2-core virtual
// machine beside a busy neighbour (README, "A gate on a noisy machine").
GateVerdict Judge(const RowComparison& Row, double Percent) {
  if (!Row.Matched || !Row.Ratio) return GateVerdict::NotCompared;
  const double factor = 1 + Percent / 100;
  // The rates' maxima are the fastest repeats; the baseline's fastest rate
  // over the new one is the new fastest time over the baseline's.
  const double fastestOld = *std::max_element(Row.OldRates.begin(), Row.OldRates.end());
  const double fastestNew = *std::max_element(Row.NewRates.begin(), Row.NewRates.end());
  if (!(fastestOld > fastestNew * factor)) return GateVerdict::Pass;
  if (!(RankTestPValue(Row.OldRates, Row.NewRates) < kGateSignificance)) return GateVerdict::WithinSpread;
  return Row.LimitRatio && *Row.LimitRatio * factor < 1 ? GateVerdict::LimitMoved : GateVerdict::Slower;
}

const char* GateVerdictText(GateVerdict Verdict) {
  switch (Verdict) {
    case GateVerdict::Slower: return "SLOWER";
    case GateVerdict::WithinSpread: return "within spread";
    case GateVerdict::LimitMoved: return "limit moved";
    case GateVerdict::Pass: return "ok";
    case GateVerdict::NotCompared: break;
  }
  return "not gated";
}

void Gate(Comparison& Result, double Percent) {
  Result.GatePercent = Percent;
  for (RowComparison& row : Result.Rows) row.Verdict = Judge(row, Percent);
}

std::vector<std::string> GateRuleText(double Percent, const std::string& Now, const std::string& Baseline) {
  const std::string percent = FormatNum(Percent, 1) + "%";
  return {"SLOWER: the fastest repeat of " + Now + " takes more than " + percent + " more time than that of " +
              Baseline + ", and a rank test over the repeats agrees at " + FormatNum(kGateSignificance * 100, 0) + "%",
          "within spread: the fastest repeats are that far apart, but the rank test does not agree",
          "limit moved: the streaming limit fell by more than " + percent + " too; the machine got slower, not judged"};
}

std::vector<RowComparison> SlowerBeyond(const Comparison& Result, double Percent) {
  std::vector<RowComparison> slower;
  for (const RowComparison& row : Result.Rows)
    if (Judge(row, Percent) == GateVerdict::Slower) slower.push_back(row);
  return slower;
}

}  // namespace tbt
