// A laid-out chart drawn by Cairo: the same drawing onto an SVG surface or
// into pixels.
#pragma once

#include <string>

#include "app/chart/bar_chart.h"
#include "pixel/tzr_bitmap.h"

namespace tbt {

// An SVG document of the picture's size, the text drawn as glyph outlines.
std::string ChartToSvg(const ChartPicture& Picture);

// Sizes Canvas to the picture and draws it, text anti-aliased; alpha 255
// everywhere.
void DrawChart(const ChartPicture& Picture, TBT& Canvas);

}  // namespace tbt
