/*
 * Turns a finished chart layout into SVG text or into pixels. Both ways paint the background, then
 * the boxes in their order, then the labels on top, and take positions straight from the picture,
 * so the two outputs agree. Colours arrive as 0xRRGGBB and are converted by Hex for SVG and by
 * Pixel for the canvas.
 */
#include "app/core/chart_drawing.h"

#include <cstdio>

#include "app/core/bitmap_font.h"

namespace tbt {
namespace {

std::string Hex(uint32_t colour) {
  // Room for '#', six digits and the closing zero. The mask drops the top byte, which would
  // otherwise need two digits more.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", colour & 0xFFFFFF);
  return text;
}

// Works in one pass over the input, so the '&' of an inserted entity is not escaped again: "a<b"
// becomes "a&lt;b".
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A pixel R, G, B, A of an 0xRRGGBB colour, opaque.
uint32_t Pixel(uint32_t colour) {
  // Red and blue change places: 0x112233 becomes 0xFF332211, stored on a little-endian machine as
  // the bytes 11 22 33 FF.
  return ((colour >> 16) & 0xFF) | (colour & 0xFF00) | ((colour & 0xFF) << 16) | 0xFF000000u;
}

}  // namespace

std::string ChartToSvg(const ChartPicture& Picture) {
  const std::string w = std::to_string(Picture.Width), h = std::to_string(Picture.Height);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w +
                    "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n<rect width=\"" + w + "\" height=\"" +
                    h + "\" fill=\"" + Hex(Picture.Background) + "\"/>\n";
  for (const ChartBox& b : Picture.Boxes)
    svg += "<rect x=\"" + std::to_string(b.X) + "\" y=\"" + std::to_string(b.Y) + "\" width=\"" + std::to_string(b.Width) +
           "\" height=\"" + std::to_string(b.Height) + "\" fill=\"" + Hex(b.Colour) + "\"/>\n";
  svg += "<g font-family=\"monospace\" font-size=\"" + std::to_string(kGlyphHeight + 3) + "\">\n";
  for (const ChartLabel& l : Picture.Labels) {
    // An empty text would get a textLength of -1, which SVG does not allow.
    if (l.Text.empty()) continue;
    // y is the text's baseline: the bottom of the glyph cell.
    svg += "<text x=\"" + std::to_string(l.X) + "\" y=\"" + std::to_string(l.Y + kGlyphHeight) + "\" fill=\"" +
           Hex(l.Colour) + "\" textLength=\"" + std::to_string(static_cast<int>(l.Text.size()) * kGlyphAdvance - 1) +
           "\" lengthAdjust=\"spacingAndGlyphs\">" + Escaped(l.Text) + "</text>\n";
  }
  return svg + "</g>\n</svg>\n";
}

void DrawChart(const ChartPicture& Picture, TBT& Canvas) {
  // Comes first, because the bounds check below reads the canvas's size.
  Canvas.SetSize(Picture.Width, Picture.Height);
  Canvas.Fill(Pixel(Picture.Background));
  const auto put = [&Canvas](int32_t x, int32_t y, uint32_t pixel) {
    if (x < 0 || y < 0 || x >= Canvas.Width || y >= Canvas.Height) return;
    // LineSize counts bytes while x counts pixels of four bytes, so the row is found before the
    // cast.
    reinterpret_cast<uint32_t*>(Canvas.Bits + int64_t{y} * Canvas.LineSize)[x] = pixel;
  };
  for (const ChartBox& b : Picture.Boxes)
    for (int32_t y = b.Y; y < b.Y + b.Height; ++y)
      for (int32_t x = b.X; x < b.X + b.Width; ++x) put(x, y, Pixel(b.Colour));
  for (const ChartLabel& l : Picture.Labels)
    for (size_t i = 0; i < l.Text.size(); ++i) {
      const auto& rows = Glyph(l.Text[i]);
      // Cells are six pixels apart, so the third character starts at X + 12. Bits that are not set
      // leave what is beneath visible.
      const int32_t left = l.X + static_cast<int32_t>(i) * kGlyphAdvance;
      for (int32_t y = 0; y < kGlyphHeight; ++y)
        for (int32_t x = 0; x < kGlyphWidth; ++x)
          if (rows[y] >> (kGlyphWidth - 1 - x) & 1) put(left + x, l.Y + y, Pixel(l.Colour));
    }
}

}  // namespace tbt
