/*
 * Turns measurements into warning sentences, where an empty list means nothing to report. The load
 * and clock checks give at most one line each, while RowWarnings walks every row, collects wide
 * spreads and checksum disagreements separately, and puts the spreads first. Both spread wordings
 * begin with kWideSpreadText, which is also what IsSpreadWarning looks for, so text and test must
 * stay in step. After MarkSavedWarnings has put its mark in front, that test no longer matches.
 */
#include "app/results/trust_warnings.h"

#include <algorithm>
#include <set>
#include <utility>

#include "app/core/number_text.h"
#include "app/core/run_label.h"
#include "app/core/text_join.h"

namespace tbt {

std::vector<std::string> LoadWarnings(std::optional<double> LoadAverage, int32_t Cores) {
  // Dividing by 2.0 keeps the half: 5 processors allow a load of 2.5, and a load of exactly that
  // gives no warning.
  if (!LoadAverage || *LoadAverage <= Cores / 2.0) return {};
  return {"the machine looks busy: load average " + FormatNum(*LoadAverage, 2) + " over the last minute on " +
          std::to_string(Cores) + " processors"};
}

std::vector<std::string> ClockWarnings(const std::vector<double>& Mhz) {
  if (Mhz.empty()) return {};
  const auto [low, high] = std::minmax_element(Mhz.begin(), Mhz.end());
  // The limit itself is still accepted: from a low of 3000 MHz, a high of 3300 passes.
  if (*high - *low <= *low / 10) return {};
  return {"the processor clock changed between " + FormatNum(*low, 0) + " and " + FormatNum(*high, 0) +
          " MHz during the runs"};
}

namespace {

constexpr const char* kWideSpreadText = "wide spread";

// "avx2, 1 and 2 threads; sse4": the runs named once per instruction set,
// in their order, each with its thread counts where Shown asks for them.
std::string RunsText(const std::vector<const TargetResults*>& runs, ThreadCount shown) {
  std::vector<std::pair<std::string, std::vector<int32_t>>> byTarget;
  for (const TargetResults* run : runs) {
    // A linear search over a vector keeps the instruction sets in first-seen order, which a sorted
    // map would lose.
    auto found = std::find_if(byTarget.begin(), byTarget.end(), [&](const auto& t) { return t.first == run->Target; });
    if (found == byTarget.end()) found = byTarget.insert(byTarget.end(), {run->Target, {}});
    found->second.push_back(run->Threads);
  }
  std::vector<std::string> parts;
  for (const auto& [target, counts] : byTarget) {
    if (counts.size() == 1) {
      parts.push_back(RunLabel(target, counts.front(), shown));
      continue;
    }
    std::vector<std::string> numbers;
    for (const int32_t count : counts) numbers.push_back(std::to_string(count));
    const std::string last = numbers.back();
    // Taking the last count off lets it follow "and": 1, 2 and 4 become "1, 2 and 4 threads". At
    // least one number remains, because single counts were handled above.
    numbers.pop_back();
    parts.push_back(target + ", " + Join(numbers, ", ") + " and " + last + " threads");
  }
  return Join(parts, "; ");
}

}  // namespace

std::vector<std::string> RowWarnings(const std::vector<TargetResults>& Runs, SpreadDetail Detail) {
  std::set<int32_t> threadCounts;
  for (const TargetResults& run : Runs) threadCounts.insert(run.Threads);
  const ThreadCount shown = threadCounts.size() > 1 ? ThreadCount::Always : ThreadCount::WhereNotOne;
  std::vector<std::string> wide, disagreeing;
  std::vector<const TargetResults*> wideRuns;
  size_t rows = 0;
  double lowest = 0, highest = 0;
  for (const TargetResults& run : Runs)
    for (const RowSeries& s : run.Rows) {
      ++rows;
      const std::string row = RunLabel(run.Target, run.Threads, shown) + ", " + s.Row.Test + ", " + s.Row.Routine;
      if (s.Spread() > kWideSpread) {
        // The first wide row sets the minimum outright, as the initial 0 would otherwise win every
        // comparison. This relies on wide being filled only further down.
        lowest = wide.empty() ? s.Spread() : std::min(lowest, s.Spread());
        highest = std::max(highest, s.Spread());
        // A run's rows are visited together, so checking the last entry is enough to list each run
        // once.
        if (wideRuns.empty() || wideRuns.back() != &run) wideRuns.push_back(&run);
        wide.push_back(kWideSpreadText + std::string(" of ") + PercentText(s.Spread()) + " between the runs of " + row);
      }
      if (!s.ChecksumsAgree) disagreeing.push_back("the runs of " + row + " left different destinations");
    }
  // A single wide row keeps its own detailed line. The new text is built before the assignment
  // replaces the list, so wide.size() still counts the individual rows.
  if (Detail == SpreadDetail::Grouped && wide.size() > 1)
    wide = {kWideSpreadText + std::string(" (over ") + PercentText(kWideSpread, 0) + ") in " +
            std::to_string(wide.size()) + " of " + std::to_string(rows) + " rows of " + RunsText(wideRuns, shown) +
            ", " + PercentText(lowest) + " to " + PercentText(highest) +
            ": the machine was not quiet (-v names every row)"};
  // Appended after the grouping, so disagreements stay one line per row in either detail mode.
  wide.insert(wide.end(), disagreeing.begin(), disagreeing.end());
  return wide;
}

bool IsSpreadWarning(const std::string& Warning) { return Warning.rfind(kWideSpreadText, 0) == 0; }

void MarkSavedWarnings(ResultSet& Saved) {
  for (std::string& warning : Saved.Warnings)
    if (warning.rfind(kSavedRunMark, 0) != 0) warning.insert(0, kSavedRunMark);
}

}  // namespace tbt
