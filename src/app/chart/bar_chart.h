// A horizontal bar chart of pixels per second: one group of bars per row
// (a routine at a size), one bar per series (an instruction set, or a run
// compared with another). Laid out once, with text measured in the font it
// is drawn in, so that the SVG file, the PNG file and the window show the
// same picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/chart/chart_axis.h"
#include "app/chart/chart_text.h"
#include "app/core/bench_core.h"

namespace tbt {

struct ChartSeries {
  ChartSeries(std::string name, std::vector<RowResult> rows, std::string colourKey = "")
      : Name(std::move(name)), Rows(std::move(rows)), ColourKey(std::move(colourKey)) {}

  std::string Name;
  std::vector<RowResult> Rows;
  // What fixes the series' colour, its instruction set ("avx2"); the name
  // when empty.
  std::string ColourKey;
};

struct BarChart {
  std::string Title;
  std::vector<std::string> Groups;       // e.g. "256x256 Draw alpha"
  std::vector<std::string> SeriesNames;
  std::vector<uint32_t> SeriesColours;  // 0xRRGGBB, one per series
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

// The colour of a series' bars, the same in every chart: a hue fixed by its
// key (each instruction set and the plain C++ rows have their own), and for
// the Shade-th earlier series of the same key in one chart (another result
// or thread count) a lighter tint of it.
uint32_t SeriesColour(const std::string& Key, size_t Shade = 0);

}  // namespace tbt
