#include "app/results/run_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace tbt {
namespace {

TEST(RunStats, MedianOfOddEvenAndNoValues) {
  const struct {
    std::vector<double> values;
    double median;
  } cases[] = {{{}, 0}, {{3}, 3}, {{3, 1, 2}, 2}, {{4, 1, 3, 2}, 2.5}, {{5, 5, 1}, 5}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.median, Median(c.values)) << c.values.size();
}

// Nearest rank: the smallest value with at least p% of all values at or below it.
TEST(RunStats, PercentilesByNearestRank) {
  std::vector<double> hundred(100);
  std::iota(hundred.begin(), hundred.end(), 1.0);
  std::shuffle(hundred.begin(), hundred.end(), std::mt19937(1));
  const struct {
    std::vector<double> values;
    double p50, p95, p99, max;
  } cases[] = {
      {hundred, 50, 95, 99, 100},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 5, 10, 10, 10},
      {{0.5}, 0.5, 0.5, 0.5, 0.5},
      {{2, 1}, 1, 2, 2, 2},
  };
  for (const auto& c : cases) {
    const std::optional<FramePercentiles> p = Percentiles(c.values);
    ASSERT_TRUE(p);
    EXPECT_EQ((std::vector<double>{c.p50, c.p95, c.p99, c.max}), (std::vector<double>{p->P50, p->P95, p->P99, p->Max}))
        << c.values.size();
  }
  EXPECT_FALSE(Percentiles({}));
}

RowResult Row(const char* routine, double seconds, uint64_t checksum, std::vector<double> frames = {}) {
  RowResult r;
  r.Test = "T";
  r.Routine = routine;
  r.Width = 4;
  r.Height = 2;
  r.Pixels = 8;
  r.Count = 10;
  r.Seconds = seconds;
  r.Fps = 10 / seconds;
  r.Checksum = checksum;
  r.FrameSeconds = std::move(frames);
  return r;
}

TEST(RunStats, CollectRowsTakesTheMedianRunAndPoolsTheFrames) {
  const std::vector<std::vector<RowResult>> runs = {
      {Row("a", 2.0, 1), Row("game", 1.0, 5, {0.1, 0.4})},
      {Row("a", 1.0, 1), Row("game", 1.0, 5, {0.2, 0.3})},
      {Row("a", 4.0, 1), Row("game", 1.0, 6, {0.5})},
  };
  const std::vector<RowSeries> rows = CollectRows(runs);
  ASSERT_EQ(2u, rows.size());
  const RowSeries& a = rows[0];
  EXPECT_EQ((std::vector<double>{2.0, 1.0, 4.0}), a.Seconds);
  EXPECT_DOUBLE_EQ(2.0, a.Row.Seconds);
  EXPECT_DOUBLE_EQ(5.0, a.Row.Fps);  // count / median time
  EXPECT_DOUBLE_EQ(1.0, a.MinSeconds());
  EXPECT_DOUBLE_EQ(4.0, a.MaxSeconds());
  EXPECT_DOUBLE_EQ(1.5, a.Spread());
  EXPECT_DOUBLE_EQ(40.0, a.Row.PixelsPerSecond().value_or(0));
  EXPECT_TRUE(a.ChecksumsAgree);
  EXPECT_FALSE(a.Frames);

  const RowSeries& game = rows[1];
  EXPECT_FALSE(game.ChecksumsAgree);
  ASSERT_TRUE(game.Frames);
  EXPECT_DOUBLE_EQ(0.3, game.Frames->P50);  // of the five frames of all runs
  EXPECT_DOUBLE_EQ(0.5, game.Frames->Max);
  EXPECT_TRUE(game.Row.FrameSeconds.empty());

  // Rows beyond the shortest run are left out.
  EXPECT_EQ(1u, CollectRows({{Row("a", 1, 1), Row("b", 1, 1)}, {Row("a", 1, 1)}}).size());
  EXPECT_TRUE(CollectRows({}).empty());
}

// The game scene draws its frames in many layers and has no pixels per
// draw: no fill rate, and nothing computed from one, whatever else is known.
TEST(RunStats, ARowWithoutPixelsPerDrawHasNoFillRate) {
  RowSeries game;
  game.Row = Row("Game scene", 0.5, 1);
  game.Row.Pixels = 0;
  game.Row.LimitPixelsPerSecond = 1e9;
  EXPECT_FALSE(game.Row.PixelsPerSecond());
  EXPECT_FALSE(game.FractionOfLimit());
  EXPECT_FALSE(game.ReferenceCyclesPerPixel(3e9));
}

}  // namespace
}  // namespace tbt
