/*
 * Judges the newest run of a series against a noise band built from the runs before it, then turns
 * that finding into the word shown for it.
 */
#include "app/history/step_rule.h"

#include <algorithm>
#include <cmath>

#include "app/results/run_stats.h"

namespace tbt {

StepFinding FindStep(const std::vector<RunPoint>& series) {
  StepFinding finding;
  if (series.empty()) return finding;
  const size_t earlier = std::min(series.size() - 1, kMaxEarlierRuns);
  finding.EarlierRuns = earlier;
  if (earlier < kMinEarlierRuns) return finding;
  const RunPoint& newest = series.back();
  std::vector<double> medians, deviations, halfRanges;
  // The bound stops short of the newest point. With 13 points, indexes 2 to 11 are the ten earlier
  // runs.
  for (size_t i = series.size() - 1 - earlier; i + 1 < series.size(); ++i) {
    medians.push_back(series[i].Median);
    halfRanges.push_back((series[i].Slowest - series[i].Fastest) / 2);
  }
  const double centre = Median(medians);
  // Written as a negation so that a NaN centre also leaves here, before the divisions; the verdict
  // stays TooFewRuns.
  if (!(centre > 0)) return finding;
  for (const double m : medians) deviations.push_back(std::abs(m - centre));
  const double scatter = 3 * 1.4826 * Median(deviations);
  const double ownSpread = Median(halfRanges) + (newest.Slowest - newest.Fastest) / 2;
  finding.Band = std::max({scatter / centre, ownSpread / centre, kMinBand});
  finding.Change = newest.Median / centre - 1;
  // Earlier medians 1.00, 1.01, 0.99, 1.02 and 0.98 without spread give a band near 0.044: 1.03 is
  // Steady, 1.05 Slower.
  finding.Verdict = std::abs(finding.Change) <= finding.Band ? StepVerdict::Steady
                    : finding.Change > 0                     ? StepVerdict::Slower
                                                             : StepVerdict::Faster;
  return finding;
}

const char* StepWord(const StepFinding& finding) {
  switch (finding.Verdict) {
    case StepVerdict::TooFewRuns: return "no verdict";
    // That 1.03 reads "inconclusive", since 0.03 exceeds kMinBand.
    case StepVerdict::Steady: return std::abs(finding.Change) <= kMinBand ? "steady" : "inconclusive";
    case StepVerdict::Slower: return "slower";
    case StepVerdict::Faster: return "faster";
  }
  return "";
}

}  // namespace tbt
