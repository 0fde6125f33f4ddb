/*
 * Renders a laid-out picture with Cairo. One routine, Draw, paints the background, boxes and
 * labels onto the surface it is given. ChartToSvg gives it a stream surface that collects the
 * document in a string; DrawChart gives it an in-memory image and then converts the pixels into
 * the canvas.
 */
#include "app/chart/chart_drawing.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <cstring>
#include <memory>

#include "platform/errors.h"

namespace tbt {
namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Cairo takes each channel as 0 to 1: 0xFF8000 becomes 1, 0.502 and 0.
void SetColour(cairo_t* context, uint32_t colour) {
  cairo_set_source_rgb(context, (colour >> 16 & 0xFF) / 255.0, (colour >> 8 & 0xFF) / 255.0, (colour & 0xFF) / 255.0);
}

// Draws the picture onto the surface; raises when Cairo could not.
void Draw(const ChartPicture& picture, cairo_surface_t* surface) {
  const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> owner(cairo_create(surface), cairo_destroy);
  cairo_t* context = owner.get();
  SetColour(context, picture.Background);
  cairo_paint(context);
  for (const ChartBox& b : picture.Boxes) {
    SetColour(context, b.Colour);
    cairo_rectangle(context, b.X, b.Y, b.Width, b.Height);
    cairo_fill(context);
  }
  // Labels come after the boxes, so that text lies on top where they overlap.
  for (const ChartLabel& l : picture.Labels) {
    UseChartFont(context, l.Font);
    SetColour(context, l.Colour);
    cairo_move_to(context, l.X, l.Baseline);
    cairo_show_text(context, l.Text.c_str());
  }
  cairo_surface_flush(surface);
  // A context keeps its first error and ignores later drawing calls, so one check at the end
  // covers them all.
  if (cairo_status(context) != CAIRO_STATUS_SUCCESS)
    throw Exception(std::string("Cannot draw the chart: ") + cairo_status_to_string(cairo_status(context)));
}

// Cairo may call this many times, each with the next piece of the document; the bytes carry no
// terminator, hence the length.
cairo_status_t AppendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string ChartToSvg(const ChartPicture& Picture) {
  // Declared outside the block so that it outlives the surface, which writes into it until
  // finished.
  std::string svg;
  {
    Surface surface(cairo_svg_surface_create_for_stream(AppendTo, &svg, Picture.Width, Picture.Height),
                    cairo_surface_destroy);
    // Plain numbers: one unit of the document is one pixel of the PNG.
    cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_USER);
    Draw(Picture, surface.get());
    cairo_surface_finish(surface.get());  // writes the document's end
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
      throw Exception(std::string("Cannot write the chart as SVG: ") +
                      cairo_status_to_string(cairo_surface_status(surface.get())));
  }
  return svg;
}

void DrawChart(const ChartPicture& Picture, TBT& Canvas) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, Picture.Width, Picture.Height), cairo_surface_destroy);
  Draw(Picture, surface.get());
  // Cairo's pixels are 32-bit words 0x00RRGGBB; ours are the bytes R, G, B, A.
  Canvas.SetSize(Picture.Width, Picture.Height);
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int32_t y = 0; y < Picture.Height; ++y) {
    uint8_t* out = Canvas.Bits + int64_t{y} * Canvas.LineSize;
    for (int32_t x = 0; x < Picture.Width; ++x) {
      uint32_t word;
      // Rows are stride bytes apart, which may exceed 4 x Width. Reading a whole word keeps the
      // shifts independent of byte order: 0x00123456 gives 0x12, 0x34, 0x56, 0xFF.
      std::memcpy(&word, data + int64_t{y} * stride + 4 * x, 4);
      out[4 * x] = word >> 16 & 0xFF;
      out[4 * x + 1] = word >> 8 & 0xFF;
      out[4 * x + 2] = word & 0xFF;
      out[4 * x + 3] = 0xFF;
    }
  }
}

}  // namespace tbt
