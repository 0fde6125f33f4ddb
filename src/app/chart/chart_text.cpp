/*
 * Sets the chart's font on a Cairo context and measures text with it. MeasureText selects the font
 * through UseChartFont, just as the drawing code does, so a measured width holds for the drawn
 * text.
 */
#include "app/chart/chart_text.h"

#include <memory>

namespace tbt {

void UseChartFont(cairo_t* Context, ChartFont Font) {
  cairo_select_font_face(Context, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                         Font.Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(Context, Font.Size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  // The context takes its own copy of the options, so ours can be destroyed at once.
  cairo_set_font_options(Context, options);
  cairo_font_options_destroy(options);
}

TextSize MeasureText(const std::string& Text, ChartFont Font) {
  // A context on a one-pixel image: measuring needs a surface, not its pixels.
  const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1), cairo_surface_destroy);
  const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()), cairo_destroy);
  UseChartFont(context.get(), Font);
  cairo_text_extents_t text;
  cairo_text_extents(context.get(), Text.c_str(), &text);
  cairo_font_extents_t font;
  cairo_font_extents(context.get(), &font);
  // The advance counts trailing spaces, which the inked width would not; ascent and descent depend
  // on the font alone, not on the text.
  return {text.x_advance, font.ascent, font.descent};
}

}  // namespace tbt
