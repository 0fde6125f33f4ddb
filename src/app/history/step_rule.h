// Whether the newest result of a row's history stepped away from the ones
// before it, beyond what their noise explains.
//
// The rule: the centre of the earlier runs is the median of their medians,
// their noise 3 x 1.4826 x the median absolute deviation of those medians
// (three standard deviations for normal noise, robust to an outlier run),
// widened to the half-ranges of the runs' own repeats (the newest's and the
// earlier runs' typical one: a median that moved within the runs' own
// scatter is no step) and to a floor of 2% (what frequency scaling and memory
// placement move a median between quiet runs). The newest median beyond that
// band is a step. At least four earlier runs are needed, and the last ten at
// most count, so that an old level long left behind does not mask a new one.
//
// Why not asv's step detection (a penalised piecewise-constant fit over the
// whole series): it answers where the level changed anywhere in the past and
// needs a penalty tuned to the data; the question here is narrower, whether
// the latest run is out of line, and a median/MAD band answers it in a rule
// that one line of output can explain and that one bad run cannot sway.
#pragma once

#include <cstddef>
#include <vector>

namespace tbt {

// One recorded run of a row: the median of its repeats' times in seconds,
// and the fastest and slowest (the median itself for a single run).
struct RunPoint {
  double Median = 0, Fastest = 0, Slowest = 0;
};

enum class StepVerdict {
  TooFewRuns,  // fewer than kMinEarlierRuns before the newest
  Steady,      // the newest is within the earlier runs' noise
  Slower,      // the newest takes more time beyond it
  Faster,      // the newest takes less time beyond it
};

struct StepFinding {
  StepVerdict Verdict = StepVerdict::TooFewRuns;
  size_t EarlierRuns = 0;  // the runs the newest was judged against
  double Change = 0;       // the newest median over the earlier centre, minus 1
  double Band = 0;         // the noise allowed, as a fraction of the centre
};

inline constexpr size_t kMinEarlierRuns = 4;
inline constexpr size_t kMaxEarlierRuns = 10;
inline constexpr double kMinBand = 0.02;

// Judges the last point of Series (oldest first) against those before it.
StepFinding FindStep(const std::vector<RunPoint>& Series);

// The finding in one word, the same in every rendering of the history: "no
// verdict", "steady" (a move within the floor kMinBand), "inconclusive" (a
// move beyond the floor but within a wider band: the earlier runs are too
// noisy to tell), "slower" or "faster" (a step).
const char* StepWord(const StepFinding& Finding);

}  // namespace tbt
