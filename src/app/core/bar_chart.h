// A horizontal bar chart of pixels per second: one group of bars per row
// (a routine at a size), one bar per series (an instruction set, or a run
// compared with another). Laid out once in pixels, so that the SVG file,
// the PNG file and the window draw the same picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
  // Values[series][group]: width x height x fps; none where the series has
  // no such row or its time was too short to measure.
  std::vector<std::vector<std::optional<double>>> Values;
};

// Groups in the order the rows first appear in any series.
BarChart MakeBarChart(const std::vector<ChartSeries>& Series);

// Colours are 0xRRGGBB.
struct ChartBox {
  int32_t X, Y, Width, Height;
  uint32_t Colour;
};
// (X, Y) is the top-left corner of the first glyph cell; every character is
// kGlyphAdvance pixels wide and kGlyphHeight high.
struct ChartLabel {
  int32_t X, Y;
  std::string Text;
  uint32_t Colour;
};
struct ChartPicture {
  int32_t Width = 0, Height = 0;
  uint32_t Background = 0xFFFFFF;
  std::vector<ChartBox> Boxes;    // in drawing order
  std::vector<ChartLabel> Labels;
};

// The title, a legend of the series, for each group its label and one bar
// per series with its value, grid lines at round values and their labels
// under the bars. Bar lengths are proportional to the values.
ChartPicture LayOutChart(const BarChart& Chart);

// The colour of the bars of series i.
uint32_t SeriesColour(size_t i);

}  // namespace tbt
