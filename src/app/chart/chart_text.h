// The chart's text: one font face (the system's sans-serif, as fontconfig
// finds it, through Cairo's simple font interface), measured exactly as it
// is drawn on every surface.
#pragma once

#include <cairo.h>

#include <string>

namespace tbt {

struct ChartFont {
  double Size = 12;  // pixels
  bool Bold = false;
};

// Selects the font on the context, unhinted, so that text measures the same
// on the SVG and the image surface.
void UseChartFont(cairo_t* Context, ChartFont Font);

// The advance width of the text and the font's ascent and descent, in pixels.
struct TextSize {
  double Width, Ascent, Descent;
};
TextSize MeasureText(const std::string& Text, ChartFont Font);

}  // namespace tbt
