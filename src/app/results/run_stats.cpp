/*
 * Folds the results of repeated runs into one series per row position and derives summary figures
 * from it. CollectRows gathers times, limits and frame times across the runs, then passes them to
 * Median and Percentiles, which sort their own by-value copies, so Seconds stays in run order.
 * Spread divides by the median that CollectRows stores in Row.Seconds, so the series has to be
 * complete before it is asked.
 */
#include "app/results/run_stats.h"

#include <algorithm>
#include <cmath>

namespace tbt {

double RowSeries::MinSeconds() const { return Seconds.empty() ? 0 : *std::min_element(Seconds.begin(), Seconds.end()); }

double RowSeries::MaxSeconds() const { return Seconds.empty() ? 0 : *std::max_element(Seconds.begin(), Seconds.end()); }

double RowSeries::Spread() const { return Row.Seconds > 0 ? (MaxSeconds() - MinSeconds()) / Row.Seconds : 0; }

std::optional<double> RowSeries::FractionOfLimit() const {
  const std::optional<double> rate = Row.PixelsPerSecond();
  // Written as a negated comparison so that a NaN limit is rejected along with zero and negative
  // ones.
  if (!rate || !(Row.LimitPixelsPerSecond > 0)) return std::nullopt;
  return *rate / Row.LimitPixelsPerSecond;
}

std::optional<double> RowSeries::ReferenceCyclesPerPixel(std::optional<double> tscHz) const {
  const std::optional<double> rate = Row.PixelsPerSecond();
  if (!tscHz || !rate || !(*rate > 0)) return std::nullopt;
  return *tscHz / *rate;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::optional<FramePercentiles> Percentiles(std::vector<double> seconds) {
  if (seconds.empty()) return std::nullopt;
  std::sort(seconds.begin(), seconds.end());
  // Nearest rank: the smallest value with at least p% of the values at or below it.
  const auto rank = [&](double p) {
    // Ranks count from 1: with 10 values, p = 95 gives ceil(9.5) = 10, which is index 9.
    const auto r = static_cast<size_t>(std::ceil(p / 100 * static_cast<double>(seconds.size())));
    return seconds[std::max<size_t>(r, 1) - 1];
  };
  return FramePercentiles{rank(50), rank(95), rank(99), seconds.back()};
}

std::vector<RowSeries> CollectRows(const std::vector<std::vector<RowResult>>& runs) {
  std::vector<RowSeries> rows;
  if (runs.empty()) return rows;
  for (size_t i = 0; i < runs.front().size(); ++i) {
    RowSeries series;
    series.Row = runs.front()[i];
    series.Row.FrameSeconds.clear();
    std::vector<double> frames, limits;
    for (const std::vector<RowResult>& run : runs) {
      // Every later position is missing from this run too, so the rows already collected are final
      // and the half-filled series is dropped.
      if (i >= run.size()) return rows;
      series.Seconds.push_back(run[i].Seconds);
      limits.push_back(run[i].LimitPixelsPerSecond);
      frames.insert(frames.end(), run[i].FrameSeconds.begin(), run[i].FrameSeconds.end());
      // Comparing with the first run is enough, since runs that all equal it also equal each
      // other.
      series.ChecksumsAgree = series.ChecksumsAgree && run[i].Checksum == series.Row.Checksum;
    }
    series.Row.Seconds = Median(series.Seconds);
    series.Row.Fps = series.Row.Seconds > 0 ? series.Row.Count / series.Row.Seconds : 0;
    series.Row.LimitPixelsPerSecond = Median(std::move(limits));
    series.Frames = Percentiles(std::move(frames));
    rows.push_back(std::move(series));
  }
  return rows;
}

}  // namespace tbt
