#include "app/results/merged_rounds.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "platform/errors.h"

namespace tbt {
namespace {

bool SameShape(const ResultSet& a, const ResultSet& b) {
  if (a.Runs.size() != b.Runs.size()) return false;
  for (size_t i = 0; i < a.Runs.size(); ++i) {
    const TargetResults &x = a.Runs[i], &y = b.Runs[i];
    if (x.Target != y.Target || x.Threads != y.Threads || x.Rows.size() != y.Rows.size()) return false;
    for (size_t r = 0; r < x.Rows.size(); ++r)
      if (x.Rows[r].Row.Test != y.Rows[r].Row.Test || x.Rows[r].Row.Routine != y.Rows[r].Row.Routine) return false;
  }
  return true;
}

// The text with its figures left out: what kind of warning it is.
std::string WithoutNumbers(const std::string& text) {
  std::string kind;
  for (const char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') kind += c;
  return kind;
}

// A round's row as one timed run: its fastest repeat, the one a busy
// neighbour disturbed least, with the round's streaming limit.
RowResult Fastest(const RowSeries& series) {
  RowResult fastest = series.Row;
  if (!series.Seconds.empty()) fastest.Seconds = *std::min_element(series.Seconds.begin(), series.Seconds.end());
  return fastest;
}

}  // namespace

ResultSet MergeRounds(const std::vector<ResultSet>& Rounds, SpreadDetail Detail) {
  if (Rounds.empty()) throw Exception("No round was measured");
  ResultSet merged;
  merged.Context = Rounds.front().Context;
  for (const ResultSet& round : Rounds)
    if (!SameShape(round, Rounds.front()))
      throw Exception("The rounds measured different rows: the build's runs cannot be joined");
  for (size_t i = 0; i < Rounds.front().Runs.size(); ++i) {
    // Every round, in order, as one run's rows.
    std::vector<std::vector<RowResult>> runs;
    for (const ResultSet& round : Rounds) {
      std::vector<RowResult>& rows = runs.emplace_back();
      for (const RowSeries& series : round.Runs[i].Rows) rows.push_back(Fastest(series));
    }
    TargetResults target = Rounds.front().Runs[i];
    target.Rows = CollectRows(runs);
    merged.Runs.push_back(std::move(target));
  }
  merged.Context.Repeat = static_cast<int32_t>(Rounds.size());
  // Each kind of warning once, in the words of the round that gave it
  // first: every round of a busy machine says so with its own load. A
  // round's spreads are left to those of the joined rows.
  std::set<std::string> kinds;
  for (const ResultSet& round : Rounds)
    for (const std::string& warning : round.Warnings)
      if (!IsSpreadWarning(warning) && kinds.insert(WithoutNumbers(warning)).second) merged.Warnings.push_back(warning);
  for (const std::string& warning : RowWarnings(merged.Runs, Detail)) merged.Warnings.push_back(warning);
  return merged;
}

}  // namespace tbt
