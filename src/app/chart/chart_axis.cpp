#include "app/chart/chart_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/core/number_text.h"

namespace tbt {
namespace {

// The axis ends this much past its longest bar, so that the bar's end shows
// without a stretch of empty axis behind it.
constexpr double kLinearOverhang = 1.04;
constexpr double kLogOverhang = 1.1;
// Rates below this (a pixel in some 30 years), or not finite, have no bar to
// speak of: the axis treats them as this rate, so that its steps and powers
// of ten stay finite and nonzero (a denormal rate once made the step 0), and
// their bars take the minimum length beside their values.
constexpr double kSmallestRate = 1e-9;

double Drawable(double rate) { return std::isfinite(rate) && rate > kSmallestRate ? rate : kSmallestRate; }
// The longest bar's rate; with nothing to show, an axis of one pixel per
// second.
double LongestDrawable(double rate) { return std::isfinite(rate) && rate > 0 ? Drawable(rate) : 1; }

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Digits after the point that a multiple of Step needs (1-2-5 steps).
int DecimalsOf(double step) { return std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9))); }

// m x 10^k written plainly while that is short, else as "me<k>".
std::string PowerLabel(int m, int k) {
  if (k < -4 || k > 5) return std::to_string(m) + "e" + std::to_string(k);
  return Fixed(m * std::pow(10.0, k), std::max(0, -k));
}

}  // namespace

double ChartAxis::Position(double Rate) const {
  double at = 0;
  if (Scale == ChartScale::Linear) at = (Rate - Start) / (End - Start);
  else if (Rate > 0) at = std::log(Rate / Start) / std::log(End / Start);
  return std::clamp(at, 0.0, 1.0);
}

ChartAxis LinearAxis(double Longest) {
  Longest = LongestDrawable(Longest);
  const RateUnit unit = RateUnitOf(Longest);
  ChartAxis axis;
  axis.Unit = unit.Name;
  axis.End = Longest * kLinearOverhang;
  const double end = axis.End / unit.Size;
  // The smallest 1-2-5 step that leaves at most six intervals.
  const double rough = end / 6;
  const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
  double step = 10 * magnitude;
  for (const double m : {1.0, 2.0, 5.0})
    if (m * magnitude >= rough * (1 - 1e-12)) {
      step = m * magnitude;
      break;
    }
  const int decimals = DecimalsOf(step);
  // Six intervals and the one that rounding may add; never more.
  for (int i = 0; i <= 7 && i * step <= end * (1 + 1e-12); ++i)
    axis.Ticks.push_back({i * step * unit.Size, i == 0 ? "0" : Fixed(i * step, decimals)});
  return axis;
}

ChartAxis LogAxis(double Shortest, double Longest) {
  Longest = LongestDrawable(Longest);
  if (!(Shortest > 0) || Shortest > Longest) Shortest = Longest;
  Shortest = Drawable(Shortest);
  const RateUnit unit = RateUnitOf(Longest);
  ChartAxis axis;
  axis.Scale = ChartScale::Log;
  axis.Unit = unit.Name;
  // The power of ten below the shortest bar, so that even it has a length.
  const int low = static_cast<int>(std::ceil(std::log10(Shortest / unit.Size) - 1e-9)) - 1;
  axis.Start = std::pow(10.0, low) * unit.Size;
  axis.End = Longest * kLogOverhang;
  const double end = axis.End / unit.Size;
  const int high = static_cast<int>(std::floor(std::log10(end)));
  const bool between = high - low < 2;
  // Every power of ten up to eight of them, else every second or third one.
  const int stride = (high - low) / 8 + 1;
  for (int k = low; k <= high; k += stride)
    for (const int m : {1, 2, 5}) {
      const double value = m * std::pow(10.0, k);
      if ((m == 1 || between) && value <= end * (1 + 1e-12))
        axis.Ticks.push_back({value * unit.Size, PowerLabel(m, k)});
    }
  return axis;
}

std::string ShortRateText(double Rate) {
  const RateUnit unit = RateUnitOf(Rate);
  const double value = Rate / unit.Size;
  // Three significant digits: 1.23, 12.3, 123, 1023.
  const int decimals = value >= 99.95 ? 0 : value >= 9.995 ? 1 : 2;
  return Fixed(value, decimals) + " " + unit.Name;
}

}  // namespace tbt
