/*
 * Turns result rows into a chart of values, and that chart into boxes and labels at pixel
 * positions, drawing nothing itself. MakeBarChart fixes the groups over all series first and then
 * fills Values[s][g], the rate of series s in group g. LayOutChart relies on that shape: each
 * series needs one entry, possibly empty, for each group. It works downwards from the title with a
 * running y, and sets the picture's size last, once the texts have been measured.
 */
#include "app/core/bar_chart.h"

#include <algorithm>
#include <cmath>

#include "app/core/bitmap_font.h"
#include "app/core/number_text.h"

namespace tbt {
namespace {

constexpr int32_t kMargin = 12;
constexpr int32_t kBarHeight = 9;
constexpr int32_t kBarGap = 2;
constexpr int32_t kGroupGap = 8;
constexpr int32_t kBarArea = 360;  // the length of the longest possible bar
constexpr uint32_t kInk = 0x202020;
constexpr uint32_t kGrid = 0xDDDDDD;

int32_t TextWidth(const std::string& text) { return static_cast<int32_t>(text.size()) * kGlyphAdvance; }

std::string RateText(double pixelsPerSecond) {
  return PixRateText(FillRate(1, pixelsPerSecond));
}

// A round step for about four grid lines up to top, in the binary unit
// (pix, Kpix, Mpix, Gpix) that PixRateText writes such a value in.
double GridStep(double top) {
  const double unit = top > 1073741824.0 ? 1073741824.0 : top > 1126000 ? 1048576.0 : top > 1126 ? 1024.0 : 1.0;
  // The lower bound keeps log10 finite when top is 0. For a top of 700 Mpix, rough is 175 and
  // magnitude 100, so the loop passes over 100 and returns 200 Mpix.
  const double rough = std::max(top / unit / 4, 1e-9);
  const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double m : {1.0, 2.0, 5.0})
    if (m * magnitude >= rough) return m * magnitude * unit;
  // Reached when rough is above 5 magnitudes: 7 gives a step of 10.
  return 10 * magnitude * unit;
}

}  // namespace

uint32_t SeriesColour(size_t i) {
  static constexpr uint32_t kPalette[] = {0x4E79A7, 0xF28E2B, 0xE15759, 0x76B7B2, 0x59A14F, 0xB07AA1, 0x9C755F, 0xEDC948};
  // The ninth series takes the first colour again.
  return kPalette[i % std::size(kPalette)];
}

BarChart MakeBarChart(const std::vector<ChartSeries>& Series) {
  BarChart chart;
  chart.Title = "Pixels per second (destination width x height x fps)";
  std::vector<std::pair<std::string, std::string>> keys;  // test and routine of each group
  for (const ChartSeries& s : Series)
    for (const RowResult& r : s.Rows)
      if (std::find(keys.begin(), keys.end(), std::pair(r.Test, r.Routine)) == keys.end()) {
        // Keys and Groups grow together, so that a key's index is also its group's. The size in
        // the label is that of the first row seen with the key.
        keys.emplace_back(r.Test, r.Routine);
        chart.Groups.push_back(std::to_string(r.Width) + "x" + std::to_string(r.Height) + " " + r.Routine);
      }
  for (const ChartSeries& s : Series) {
    chart.SeriesNames.push_back(s.Name);
    // Groups that this series did not measure, or measured without a rate, stay empty and are
    // drawn as text with no bar.
    std::vector<std::optional<double>> values(keys.size());
    for (const RowResult& r : s.Rows) {
      // The first pass entered every pair, so this search always finds one.
      const size_t g = std::find(keys.begin(), keys.end(), std::pair(r.Test, r.Routine)) - keys.begin();
      // The cast comes first so that the product is formed in double and cannot overflow an
      // integer.
      if (r.Fps > 0) values[g] = static_cast<double>(r.Width) * r.Height * r.Fps;
    }
    chart.Values.push_back(std::move(values));
  }
  return chart;
}

ChartPicture LayOutChart(const BarChart& Chart) {
  ChartPicture p;
  int32_t y = kMargin;
  p.Labels.push_back({kMargin, y, Chart.Title, kInk});
  int32_t width = kMargin + TextWidth(Chart.Title);
  y += kGlyphHeight + 8;

  // Legend: a swatch and the name of each series, in one line.
  int32_t x = kMargin;
  for (size_t s = 0; s < Chart.SeriesNames.size(); ++s) {
    p.Boxes.push_back({x, y, kGlyphHeight + 2, kGlyphHeight, SeriesColour(s)});
    p.Labels.push_back({x + kGlyphHeight + 6, y, Chart.SeriesNames[s], kInk});
    x += kGlyphHeight + 6 + TextWidth(Chart.SeriesNames[s]) + 12;
  }
  width = std::max(width, x);
  y += kGlyphHeight + 12;

  double top = 0;
  for (const auto& series : Chart.Values)
    for (const std::optional<double>& v : series) top = std::max(top, v.value_or(0));
  const double step = GridStep(top);
  // At least one step, so that a chart without rates does not divide by zero in scale. A top of
  // 700 Mpix with steps of 200 gives an axis to 800, where the bar of 700 is 315 pixels long.
  const double axisTop = std::max(1.0, std::ceil(top / step)) * step;
  const double scale = kBarArea / axisTop;

  int32_t labelWidth = 0;
  for (const std::string& g : Chart.Groups) labelWidth = std::max(labelWidth, TextWidth(g));
  const int32_t barX = kMargin + labelWidth + 8;
  const int32_t plotTop = y;
  const auto seriesCount = static_cast<int32_t>(Chart.Values.size());
  // The last bar has no gap after it: three series take 3 * (9 + 2) - 2 = 31 pixels.
  const int32_t groupHeight = std::max(1, seriesCount) * (kBarHeight + kBarGap) - kBarGap;
  // The gap after the last group is taken off too. Without groups this lies above plotTop, hence
  // the minimum height of the grid lines.
  const int32_t plotBottom = plotTop + static_cast<int32_t>(Chart.Groups.size()) * (groupHeight + kGroupGap) - kGroupGap;

  // Grid lines first, so that the bars cover them.
  std::vector<std::pair<int32_t, double>> ticks;
  // Adding step repeatedly gathers rounding errors; the slack keeps the last line, at axisTop,
  // from being lost to them.
  for (double v = 0; v <= axisTop * (1 + 1e-9); v += step) ticks.emplace_back(barX + static_cast<int32_t>(std::lround(v * scale)), v);
  for (const auto& [tx, v] : ticks) p.Boxes.push_back({tx, plotTop, 1, std::max(1, plotBottom - plotTop), kGrid});

  int32_t right = barX + kBarArea;
  for (size_t g = 0; g < Chart.Groups.size(); ++g) {
    const int32_t groupTop = plotTop + static_cast<int32_t>(g) * (groupHeight + kGroupGap);
    p.Labels.push_back({barX - 8 - TextWidth(Chart.Groups[g]), groupTop + (groupHeight - kGlyphHeight) / 2, Chart.Groups[g], kInk});
    for (int32_t s = 0; s < seriesCount; ++s) {
      const int32_t barY = groupTop + s * (kBarHeight + kBarGap);
      const std::optional<double> v = Chart.Values[s][g];
      int32_t length = 0;
      if (v) {
        // Even the smallest rate gets one pixel, which sets it apart from a missing one.
        length = std::max(1, static_cast<int32_t>(std::lround(*v * scale)));
        p.Boxes.push_back({barX, barY, length, kBarHeight, SeriesColour(static_cast<size_t>(s))});
      }
      const std::string text = v ? RateText(*v) : kNoRateText;
      p.Labels.push_back({barX + length + 4, barY + 1, text, kInk});
      // The text beside a long bar can reach past the plot, so the picture widens to hold it.
      right = std::max(right, barX + length + 4 + TextWidth(text));
    }
  }

  const int32_t tickY = plotBottom + 5;
  for (const auto& [tx, v] : ticks) {
    const std::string text = RateText(v);
    const int32_t left = std::max(0, tx - TextWidth(text) / 2);  // centred under its line
    p.Labels.push_back({left, tickY, text, kInk});
    right = std::max(right, left + TextWidth(text));
  }
  p.Width = std::max(width, right) + kMargin;
  p.Height = tickY + kGlyphHeight + kMargin;
  return p;
}

}  // namespace tbt
