// The chart's value axis: round ticks in one unit, ending just past the
// longest bar, on a linear or a logarithmic scale.
#include "app/chart/chart_axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/core/number_text.h"

namespace tbt {
namespace {

constexpr double K = 1024, M = K * K, G = M * K, E = G * G;

std::vector<std::string> Labels(const ChartAxis& axis) {
  std::vector<std::string> labels;
  for (const AxisTick& t : axis.Ticks) labels.push_back(t.Label);
  return labels;
}

struct LinearCase {
  double Longest;
  const char* Unit;
  std::vector<std::string> Labels;
};

TEST(ChartAxis, LinearTicksAreRoundInOneUnitAndTheAxisEndsJustPastTheLongestBar) {
  const LinearCase cases[] = {
      {20.8 * G, "Gpix/s", {"0", "5", "10", "15", "20"}},
      {20 * G, "Gpix/s", {"0", "5", "10", "15", "20"}},  // exactly a tick
      {25 * G, "Gpix/s", {"0", "5", "10", "15", "20", "25"}},
      {1.5 * G, "Gpix/s", {"0", "0.5", "1.0", "1.5"}},
      {G, "Mpix/s", {"0", "200", "400", "600", "800", "1000"}},  // 2^30 is 1024 Mpix/s, as in the tables
      {1000 * M, "Mpix/s", {"0", "200", "400", "600", "800", "1000"}},
      {370 * M, "Mpix/s", {"0", "100", "200", "300"}},
      {1.5 * K, "Kpix/s", {"0", "0.5", "1.0", "1.5"}},
      {3, "pix/s", {"0", "1", "2", "3"}},
      {0.05, "pix/s", {"0", "0.01", "0.02", "0.03", "0.04", "0.05"}},  // tiny
      {8 * E, "Epix/s", {"0", "2", "4", "6", "8"}},                    // huge: the saturated 64-bit rate
      {0, "pix/s", {"0", "0.2", "0.4", "0.6", "0.8", "1.0"}},          // nothing measured
  };
  for (const LinearCase& c : cases) {
    const ChartAxis axis = LinearAxis(c.Longest);
    SCOPED_TRACE(c.Longest);
    EXPECT_EQ(ChartScale::Linear, axis.Scale);
    EXPECT_EQ(c.Unit, axis.Unit);
    EXPECT_EQ(c.Labels, Labels(axis));
    const double longest = c.Longest > 0 ? c.Longest : 1;
    EXPECT_EQ(0, axis.Start);
    EXPECT_GT(axis.End, longest);
    EXPECT_LE(axis.End, longest * 1.05);
    EXPECT_LE(axis.Ticks.back().Rate, axis.End);
    // The labels read back as the ticks' rates.
    const double unit = axis.Ticks[1].Rate / std::stod(axis.Ticks[1].Label);
    for (const AxisTick& t : axis.Ticks) EXPECT_NEAR(t.Rate, std::stod(t.Label) * unit, t.Rate * 1e-9 + 1e-12);
  }
}

struct LogCase {
  double Shortest, Longest;
  const char* Unit;
  std::vector<std::string> Labels;
};

TEST(ChartAxis, LogTicksArePowersOfTenFromBelowTheShortestBar) {
  const LogCase cases[] = {
      {14 * M, 20.8 * G, "Gpix/s", {"0.01", "0.1", "1", "10"}},       // the emulated target beside AVX-512
      {5 * G, 20 * G, "Gpix/s", {"1", "2", "5", "10", "20"}},         // one decade: 2 and 5 between
      {1000 * M, 1000 * M, "Mpix/s", {"100", "200", "500", "1000"}},  // exactly a power: one below
      {0.5, 3, "pix/s", {"0.1", "0.2", "0.5", "1", "2"}},             // tiny
      {0, 3, "pix/s", {"1", "2"}},                                    // nothing positive but the longest
      {1, 8 * E, "Epix/s", {"1e-19", "1e-16", "1e-13", "1e-10", "1e-7", "0.0001", "0.1"}},  // 19 decades
  };
  for (const LogCase& c : cases) {
    const ChartAxis axis = LogAxis(c.Shortest, c.Longest);
    SCOPED_TRACE(c.Longest);
    EXPECT_EQ(ChartScale::Log, axis.Scale);
    EXPECT_EQ(c.Unit, axis.Unit);
    EXPECT_EQ(c.Labels, Labels(axis));
    EXPECT_LT(axis.Start, c.Shortest > 0 ? c.Shortest : c.Longest);
    EXPECT_GT(axis.End, c.Longest);
    EXPECT_LE(axis.End, c.Longest * 1.15);
    EXPECT_LE(axis.Ticks.size(), 8u);
  }
}

// Rates too small to draw, or not finite, leave an axis of a few finite
// ticks: a denormal rate once made the linear step 0 and its tick loop endless.
TEST(ChartAxis, RatesTooSmallOrNotFiniteStillGiveAFewTicks) {
  for (const double rate : {1e-323, 0.0, -5.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
    SCOPED_TRACE(rate);
    for (const ChartAxis& axis : {LinearAxis(rate), LogAxis(rate, rate), LogAxis(1e-323, 4e18)}) {
      EXPECT_GE(axis.Ticks.size(), 1u);
      EXPECT_LE(axis.Ticks.size(), 8u);
      EXPECT_TRUE(std::isfinite(axis.Start) && std::isfinite(axis.End) && axis.Start < axis.End);
    }
  }
}

TEST(ChartAxis, PositionIsLinearOrLogarithmicAndClamped) {
  const ChartAxis linear = LinearAxis(100);
  EXPECT_DOUBLE_EQ(0.5, linear.Position(linear.End / 2));
  EXPECT_DOUBLE_EQ(1, linear.Position(linear.End * 3));
  EXPECT_DOUBLE_EQ(0, linear.Position(-1));
  const ChartAxis log = LogAxis(10 * M, 10 * G);
  EXPECT_DOUBLE_EQ(0, log.Position(log.Start));
  EXPECT_DOUBLE_EQ(1, log.Position(log.End));
  EXPECT_NEAR(0.5, log.Position(std::sqrt(log.Start * log.End)), 1e-12);
  EXPECT_DOUBLE_EQ(0, log.Position(0));
}

TEST(ChartAxis, ShortRateTextHasThreeSignificantDigits) {
  const std::pair<double, const char*> cases[] = {{20.8 * G, "20.8 Gpix/s"}, {1.5 * K, "1.50 Kpix/s"},
                                                  {370.4 * M, "370 Mpix/s"}, {99.96 * M, "100 Mpix/s"},
                                                  {1023, "1023 pix/s"},      {0, "0.00 pix/s"}};
  for (const auto& [rate, text] : cases) EXPECT_EQ(text, ShortRateText(rate));
}

// The chart names a rate in the unit the tables do, also between 2^20 and
// the tables' 1126000.
TEST(ChartAxis, RatesTakeTheTablesUnits) {
  const auto unit = [](const std::string& text) { return text.substr(text.find(' ') + 1); };
  for (const int64_t rate : {int64_t{1024}, int64_t{1126}, int64_t{1127}, int64_t{1048576}, int64_t{1100000},
                             int64_t{1126000}, int64_t{1126001}, int64_t{1} << 30, (int64_t{1} << 30) + 1})
    EXPECT_EQ(unit(PixRateText(rate)), unit(ShortRateText(static_cast<double>(rate)))) << rate;
  EXPECT_EQ("1074 Kpix/s", ShortRateText(1100000));
}

}  // namespace
}  // namespace tbt
