// Results compared with saved ones: rows matched like for like (test,
// routine, instruction set, thread count), per row the ratio of the frame
// rates, their geometric mean, the rows that found no like, and a gate that
// fails a row only when it got slower beyond a threshold and beyond the
// spread of its repeats.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/results/results.h"

namespace tbt {

// The gate's verdict on one row at a threshold in percent.
enum class GateVerdict {
  NotCompared,   // no like in the baseline, or a rate that could not be measured
  Pass,          // not slower by more than the threshold
  WithinSpread,  // slower by more, but not beyond what the repeats' scatter explains
  Slower,        // slower by more, beyond the scatter
  LimitMoved,    // slower by more, but the streaming limit fell by more too: the machine moved
};

// The fewest timed runs on each side the gate judges: with fewer, the rank
// test could not call a row slower at kGateSignificance, whatever it saw.
inline constexpr int32_t kGateMinRepeats = 5;
// The chance the gate accepts of calling a row slower that did not move.
inline constexpr double kGateSignificance = 0.01;

struct RowComparison {
  std::string Target;
  int32_t Threads = 1;
  std::string Test, Routine;
  double OldFps = 0, NewFps = 0;           // medians; 0 where unknown
  std::vector<double> OldRates, NewRates;  // the frame rate of every repeat
  // How the machine moved between the two runs: the median over the run's
  // rows of the streaming limit here over the baseline's (below 1: the
  // machine got slower). None where the limits were not measured on both
  // sides, or the row was matched with another instruction set, whose
  // memory loop differs.
  std::optional<double> LimitRatio;
  std::optional<double> Ratio;  // NewFps / OldFps: above 1 is faster; none when not comparable
  bool Matched = false;         // the baseline has a row to compare it with
  // Where the row was matched across (only when asked for): the baseline's
  // run it was compared with ("avx512", "avx2, 2 threads"); empty for a
  // like-for-like match.
  std::string MatchedWith;
  // The gate's verdict on the row, in a comparison that was gated.
  std::optional<GateVerdict> Verdict;
};

struct Comparison {
  std::string Baseline;  // the saved result's name, as given
  // When the baseline was measured, and the commit it was built from (empty
  // when unknown): what a reader of a pull request knows it by.
  std::string BaselineDate, BaselineCommit;
  // One per row of the compared result, in order; rows without their like
  // have Matched false and no ratio.
  std::vector<RowComparison> Rows;
  // The baseline's rows that no row of the compared result was matched with.
  std::vector<RowComparison> BaselineOnly;
  std::optional<double> GeometricMean;  // of the ratios there are
  std::optional<double> GatePercent;    // the threshold it was gated at (Gate)

  size_t UnmatchedRows() const;
};

// Each row of Now against the row of the same test and routine in
// Baseline's run of the same instruction set and thread count. With
// CrossMatch, a row without its like is compared with the baseline's run of
// the same instruction set at another thread count, else with the
// baseline's only run, and says so in MatchedWith.
Comparison Compare(const ResultSet& Now, const ResultSet& Baseline, const std::string& BaselineName,
                   bool CrossMatch = false);

// What makes the ratios of Compare (Now, Baseline) measure more than the
// code: one warning for each of seed, processor, build type, asset files,
// and for cross-matched rows instruction set and thread count, in which the
// two runs differ, naming it.
std::vector<std::string> ComparabilityWarnings(const ResultSet& Now, const ResultSet& Baseline,
                                               const std::string& BaselineName, bool CrossMatch = false);

// Rows without their like, by run, as one warning; none when every row
// found its like.
std::vector<std::string> UnmatchedWarnings(const Comparison& Result, const std::string& ComparedName);

// The gate's rule: a row is slower when its fastest repeat takes more time
// than the baseline's fastest by more than Percent, and a one-sided rank
// test over all the repeats rejects, at kGateSignificance, that both sides
// are alike. Where the run's streaming limit fell by more than Percent, the
// machine got slower, and such a row is LimitMoved: not judged.
GateVerdict Judge(const RowComparison& Row, double Percent);

// The verdict as every output writes it: "SLOWER", "within spread",
// "limit moved", "ok", "not gated".
const char* GateVerdictText(GateVerdict Verdict);

// Gates the comparison at Percent: its threshold and each row's verdict
// are kept with it, for every output to show.
void Gate(Comparison& Result, double Percent);

// What the gate's verdicts mean, one line each, for the notes under a
// comparison.
std::vector<std::string> GateRuleText(double Percent, const std::string& Now, const std::string& Baseline);

// The rows the gate fails: Judge gives Slower.
std::vector<RowComparison> SlowerBeyond(const Comparison& Result, double Percent);

// A compared result as the table names it.
struct ResultLabel {
  std::string Name;  // the file, or "this run"
  std::string Processor, Date;
};

// Several results against the first (the baseline): Pairs[k] compares
// result k + 1 with result 0; the last pair is the one the gate judges.
struct ComparisonSet {
  std::vector<ResultLabel> Results;
  std::vector<Comparison> Pairs;
  std::optional<double> GatePercent;  // the --fail-above threshold, when given

  const Comparison& Gated() const { return Pairs.back(); }
};

}  // namespace tbt
