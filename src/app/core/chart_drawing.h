// A laid-out chart drawn as an SVG document or into a pixel buffer.
#pragma once

#include <string>

#include "app/core/bar_chart.h"
#include "pixel/tzr_bitmap.h"

namespace tbt {

// Boxes as rectangles, labels as monospaced text stretched to the layout's
// glyph cells, so that they fit whatever font the viewer picks.
std::string ChartToSvg(const ChartPicture& Picture);

// Sizes Canvas to the picture and draws it, text in the 5 x 7 font; alpha
// 255 everywhere.
void DrawChart(const ChartPicture& Picture, TBT& Canvas);

}  // namespace tbt
