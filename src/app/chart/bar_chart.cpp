#include "app/chart/bar_chart.h"

#include <algorithm>
#include <cmath>

#include "app/core/number_text.h"
#include "app/core/work_checksum.h"

namespace tbt {
namespace {

constexpr int32_t kMargin = 14;
constexpr int32_t kBarHeight = 12;
constexpr int32_t kBarGap = 2;
constexpr int32_t kGroupGap = 10;
constexpr int32_t kBarArea = 480;  // the length of the axis
constexpr int32_t kTextGap = 5;    // between a bar and its value, a label and the bars
constexpr ChartFont kTitleFont{15, true};
constexpr ChartFont kTextFont{12, false};
constexpr uint32_t kInk = 0x202020;
constexpr uint32_t kMuted = 0x808080;  // notes and the axis line
constexpr uint32_t kGrid = 0xDDDDDD;

// The picture being laid out: labels measured as they are placed, and the
// rightmost point reached so far.
class Canvas {
 public:
  explicit Canvas(ChartPicture& picture) : picture_(picture) {}

  // Text whose left end is at x, vertically centred on centreY.
  const ChartLabel& Text(double x, double centreY, const std::string& text, ChartFont font, uint32_t colour) {
    const TextSize size = MeasureText(text, font);
    picture_.Labels.push_back({x, centreY + (size.Ascent - size.Descent) / 2, size.Width, text, font, colour});
    right_ = std::max(right_, x + size.Width);
    return picture_.Labels.back();
  }
  void Box(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
    picture_.Boxes.push_back({x, y, width, height, colour});
    right_ = std::max(right_, static_cast<double>(x + width));
  }
  // Widens the picture to x even where nothing is drawn (the axis's end).
  void Reach(double x) { right_ = std::max(right_, x); }
  double Right() const { return right_; }

 private:
  ChartPicture& picture_;
  double right_ = 0;
};

ChartAxis AxisFor(const BarChart& chart, ChartScale scale) {
  double longest = 0, shortest = 0;
  for (const auto& series : chart.Values)
    for (const std::optional<double>& v : series)
      if (v && *v > 0) {
        longest = std::max(longest, *v);
        shortest = shortest > 0 ? std::min(shortest, *v) : *v;
      }
  return scale == ChartScale::Log ? LogAxis(shortest, longest) : LinearAxis(longest);
}

// A row without a fill rate (the game scene, drawn in many layers) has
// nothing to set beside the others: the tables leave it blank, and the
// chart leaves it out.
bool HasFillRate(const RowResult& row) { return row.PixelsPerSecond().has_value(); }

}  // namespace

uint32_t SeriesColour(const std::string& Key, size_t Shade) {
  static constexpr uint32_t kPalette[] = {0x4E79A7, 0xF28E2B, 0xE15759, 0x76B7B2,
                                          0x59A14F, 0xB07AA1, 0x9C755F, 0xEDC948};
  // x86-64 and ARM targets never meet in one build, so they share hues.
  static const std::pair<const char*, size_t> kFixed[] = {{"avx512", 0}, {"avx2", 1},      {"sse4", 2},    {"ssse3", 3},
                                                          {"emu128", 4}, {"plain C++", 6}, {"sve_256", 0}, {"sve2", 1},
                                                          {"sve", 2},    {"neon", 3},      {"sve2_128", 5}};
  const auto fixed = std::find_if(std::begin(kFixed), std::end(kFixed), [&](const auto& f) { return Key == f.first; });
  size_t hue = 0;
  if (fixed != std::end(kFixed)) {
    hue = fixed->second;
  } else {
    // FNV-1a: stable from run to run, unlike std::hash.
    hue = Fnv1a64({reinterpret_cast<const uint8_t*>(Key.data()), Key.size()}) % std::size(kPalette);
  }
  // Each shade moves 38% of the remaining way to white.
  const double keep = std::pow(0.62, static_cast<double>(Shade));
  uint32_t colour = 0;
  for (const int shift : {16, 8, 0}) {
    const double channel = kPalette[hue] >> shift & 0xFF;
    colour |= static_cast<uint32_t>(std::lround(255 - (255 - channel) * keep)) << shift;
  }
  return colour;
}

BarChart MakeBarChart(const std::vector<ChartSeries>& Series) {
  BarChart chart;
  chart.Title = "Pixels per second (destination width x height x fps)";
  std::vector<std::pair<std::string, std::string>> keys;  // test and routine of each group
  for (const ChartSeries& s : Series)
    for (const RowResult& r : s.Rows)
      if (HasFillRate(r) && std::find(keys.begin(), keys.end(), std::pair(r.Test, r.Routine)) == keys.end()) {
        keys.emplace_back(r.Test, r.Routine);
        chart.Groups.push_back(std::to_string(r.Width) + "x" + std::to_string(r.Height) + " " + r.Routine);
      }
  std::vector<std::string> colourKeys;
  for (const ChartSeries& s : Series) {
    chart.SeriesNames.push_back(s.Name);
    const std::string& key = s.ColourKey.empty() ? s.Name : s.ColourKey;
    chart.SeriesColours.push_back(SeriesColour(key, std::count(colourKeys.begin(), colourKeys.end(), key)));
    colourKeys.push_back(key);
    std::vector<std::optional<double>> values(keys.size());
    for (const RowResult& r : s.Rows) {
      if (!HasFillRate(r)) continue;
      const size_t g = std::find(keys.begin(), keys.end(), std::pair(r.Test, r.Routine)) - keys.begin();
      values[g] = r.Fps > 0 ? static_cast<double>(r.Width) * r.Height * r.Fps : 0;
    }
    chart.Values.push_back(std::move(values));
  }
  return chart;
}

ChartPicture LayOutChart(const BarChart& Chart, ChartScale Scale) {
  ChartPicture p;
  Canvas canvas(p);
  const TextSize line = MeasureText("", kTextFont);
  const auto lineHeight = static_cast<int32_t>(std::ceil(line.Ascent + line.Descent));
  int32_t y = kMargin;
  const TextSize title = MeasureText("", kTitleFont);
  canvas.Text(kMargin, y + (title.Ascent + title.Descent) / 2, Chart.Title, kTitleFont, kInk);
  y += static_cast<int32_t>(std::ceil(title.Ascent + title.Descent)) + 8;

  // Legend: a swatch and the name of each series, in one line.
  double x = kMargin;
  for (size_t s = 0; s < Chart.SeriesNames.size(); ++s) {
    canvas.Box(static_cast<int32_t>(std::lround(x)), y, kBarHeight, kBarHeight, Chart.SeriesColours[s]);
    const ChartLabel& name =
        canvas.Text(x + kBarHeight + kTextGap, y + kBarHeight / 2.0, Chart.SeriesNames[s], kTextFont, kInk);
    x = name.X + name.Width + 16;
  }
  y += kBarHeight + 14;

  const ChartAxis axis = AxisFor(Chart, Scale);
  double labelWidth = 0;
  for (const std::string& g : Chart.Groups) labelWidth = std::max(labelWidth, MeasureText(g, kTextFont).Width);
  const auto barX = static_cast<int32_t>(std::ceil(kMargin + labelWidth + kTextGap * 2));
  const int32_t plotTop = y;
  const auto seriesCount = static_cast<int32_t>(Chart.Values.size());
  const int32_t groupHeight = std::max(1, seriesCount) * (kBarHeight + kBarGap) - kBarGap;
  const int32_t plotBottom =
      plotTop + std::max(1, static_cast<int32_t>(Chart.Groups.size()) * (groupHeight + kGroupGap) - kGroupGap);
  const auto along = [&](double rate) { return static_cast<int32_t>(std::lround(axis.Position(rate) * kBarArea)); };

  // Grid lines and the axis line first, so that the bars cover them.
  for (const AxisTick& t : axis.Ticks)
    if (along(t.Rate) > 0) canvas.Box(barX + along(t.Rate), plotTop, 1, plotBottom - plotTop, kGrid);
  canvas.Box(barX, plotTop, 1, plotBottom - plotTop, kMuted);
  canvas.Reach(barX + kBarArea);

  for (size_t g = 0; g < Chart.Groups.size(); ++g) {
    const int32_t groupTop = plotTop + static_cast<int32_t>(g) * (groupHeight + kGroupGap);
    const double labelX = barX - kTextGap * 2 - MeasureText(Chart.Groups[g], kTextFont).Width;
    canvas.Text(labelX, groupTop + groupHeight / 2.0, Chart.Groups[g], kTextFont, kInk);
    for (int32_t s = 0; s < seriesCount; ++s) {
      const int32_t barY = groupTop + s * (kBarHeight + kBarGap);
      const double centre = barY + kBarHeight / 2.0;
      const std::optional<double> v = Chart.Values[s][g];
      if (!v) {
        canvas.Text(barX + kTextGap, centre, "missing", kTextFont, kMuted);
      } else if (*v <= 0) {
        canvas.Text(barX + kTextGap, centre, kNoRateText, kTextFont, kInk);
      } else {
        const int32_t length = std::max(kMinBarLength, along(*v));
        canvas.Box(barX, barY, length, kBarHeight, Chart.SeriesColours[static_cast<size_t>(s)]);
        canvas.Text(barX + length + kTextGap, centre, ShortRateText(*v), kTextFont, kInk);
      }
    }
  }

  // Tick labels centred under their lines, then the unit.
  const double tickCentre = plotBottom + kTextGap + lineHeight / 2.0;
  for (const AxisTick& t : axis.Ticks) {
    const double width = MeasureText(t.Label, kTextFont).Width;
    canvas.Text(std::max(0.0, barX + along(t.Rate) - width / 2), tickCentre, t.Label, kTextFont, kInk);
  }
  const std::string caption =
      axis.Unit + (axis.Scale == ChartScale::Log ? ", logarithmic scale" : "") + " (" + kBinaryUnitsNote + ")";
  const double captionCentre = tickCentre + lineHeight + 2;
  canvas.Text(barX + (kBarArea - MeasureText(caption, kTextFont).Width) / 2, captionCentre, caption, kTextFont, kMuted);

  p.Width = static_cast<int32_t>(std::ceil(canvas.Right())) + kMargin;
  p.Height = static_cast<int32_t>(std::ceil(captionCentre + lineHeight / 2.0)) + kMargin;
  return p;
}

}  // namespace tbt
