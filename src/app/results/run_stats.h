// Rows measured over several runs: the median, the extremes and the spread
// of their times, and the percentiles of the frame times of rows that time
// frames.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/bench_core.h"

namespace tbt {

// A spread ((max - min) / median) above this is marked and warned about.
inline constexpr double kWideSpread = 0.10;

// Frame times in seconds, by nearest rank.
struct FramePercentiles {
  double P50 = 0, P95 = 0, P99 = 0, Max = 0;
};

// One row of every timed run.
struct RowSeries {
  // The row as the first run gave it (test, routine, size, count, checksum),
  // with Seconds and Fps of the median time and no frame times.
  RowResult Row;
  std::vector<double> Seconds;             // of every run, in order
  std::optional<FramePercentiles> Frames;  // of all frames of all runs
  bool ChecksumsAgree = true;              // every run left the same destination

  double MinSeconds() const;
  double MaxSeconds() const;
  // (max - min) / median; 0 when the median is 0.
  double Spread() const;
  // The fill rate (Row.PixelsPerSecond) over the streaming limit (Row.LimitPixelsPerSecond, the
  // median of the runs' limits); none where no limit was measured.
  std::optional<double> FractionOfLimit() const;
  // Time-stamp counter ticks (at tscHz, its constant rate, not the core
  // clock) per destination pixel; none without a counter or a fill rate.
  std::optional<double> ReferenceCyclesPerPixel(std::optional<double> tscHz) const;
};

// The median of the values (the mean of the middle two for an even count);
// 0 for none.
double Median(std::vector<double> values);
// Nearest-rank percentiles; none for no values.
std::optional<FramePercentiles> Percentiles(std::vector<double> seconds);

// Pairs the rows of every run by position; rows beyond the shortest run are
// left out.
std::vector<RowSeries> CollectRows(const std::vector<std::vector<RowResult>>& runs);

}  // namespace tbt
