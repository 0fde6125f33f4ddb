// The value axis of a bar chart: where a rate lies along the bars, and the
// ticks to label. One unit serves the whole axis, a binary one 1024 apart
// from the next (pix/s, Kpix/s, Mpix/s, Gpix/s, ...), as the result tables
// write rates, so that the chart and the table agree.
#pragma once

#include <string>
#include <vector>

namespace tbt {

enum class ChartScale { Linear, Log };

struct AxisTick {
  double Rate;        // pixels per second
  std::string Label;  // the rate in the axis's unit, without the unit: "2.5"
};

struct ChartAxis {
  ChartScale Scale = ChartScale::Linear;
  double Start = 0, End = 1;  // pixels per second at the two ends
  std::string Unit;           // "Gpix/s"
  std::vector<AxisTick> Ticks;

  // Where Rate lies between the ends: 0 at Start, 1 at End, clamped.
  double Position(double Rate) const;
};

// From 0 to just past Longest, ticks at 1, 2 or 5 x 10^k units (three to
// seven of them, 0 included).
ChartAxis LinearAxis(double Longest);

// From the power of ten below Shortest to just past Longest, ticks at
// the powers of ten (at most eight of them: every second or third over many
// decades), with 2 and 5 times them when fewer than three powers fall on the
// axis. Rates at or below zero have no place on it.
ChartAxis LogAxis(double Shortest, double Longest);

// A rate with three significant digits and its unit: "20.8 Gpix/s".
std::string ShortRateText(double Rate);

}  // namespace tbt
