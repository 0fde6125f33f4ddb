// A horizontal bar chart of pixels per second: one group of bars per row
// (a routine at a size), one bar per series (an instruction set, or a run
// compared with another). Laid out once, with text measured in the font it
// is drawn in, so that the SVG file, the PNG file and the window show the
// same picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/chart/chart_axis.h"
#include "app/chart/chart_text.h"
#include "app/core/bench_core.h"

namespace tbt {

struct ChartSeries {
  std::string Name;
  std::vector<RowResult> Rows;
};

struct BarChart {
  std::string Title;
  std::vector<std::string> Groups;       // e.g. "256x256 Draw alpha"
  std::vector<std::string> SeriesNames;
  // Values[series][group]: width x height x fps; 0 where the row's time was
  // too short to measure, none where the series has no such row.
  std::vector<std::vector<std::optional<double>>> Values;
};

// Groups in the order the rows first appear in any series; rows without
// pixels per draw (RowResult::Pixels 0) have no fill rate and no group.
BarChart MakeBarChart(const std::vector<ChartSeries>& Series);

// Colours are 0xRRGGBB.
struct ChartBox {
  int32_t X, Y, Width, Height;
  uint32_t Colour;
};
struct ChartLabel {
  double X, Baseline;  // the left end of the text and its baseline
  double Width;        // as measured in Font
  std::string Text;    // UTF-8
  ChartFont Font;
  uint32_t Colour;
};
struct ChartPicture {
  int32_t Width = 0, Height = 0;
  uint32_t Background = 0xFFFFFF;
  std::vector<ChartBox> Boxes;  // in drawing order
  std::vector<ChartLabel> Labels;
};

// Bars shorter than this are drawn this long, so that every measured rate
// shows; its value is written beside it.
inline constexpr int32_t kMinBarLength = 3;

// The title, a legend of the series, for each group its label and one bar
// per series with its value written beside it ("n/a" where it could not be
// measured, a grey "missing" where the series has no such row), and the
// axis's grid lines with their labels and unit under the bars.
ChartPicture LayOutChart(const BarChart& Chart, ChartScale Scale = ChartScale::Linear);

// The colour of the bars of series i.
uint32_t SeriesColour(size_t i);

}  // namespace tbt
