// The chart of a run: its data, its layout on a linear or logarithmic axis,
// and the same picture drawn by Cairo as SVG and as pixels, the PNG file
// read back by libpng.
#include "app/chart/bar_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/chart/chart_drawing.h"
#include "app/core/image_file.h"
#include "support/png_file.h"

namespace tbt {
namespace {

RowResult Row(const char* test, const char* routine, int32_t size, double fps) {
  RowResult r;
  r.Test = test;
  r.Routine = routine;
  r.Width = r.Height = size;
  r.Pixels = static_cast<int64_t>(size) * size;
  r.Fps = fps;
  return r;
}

// Two series; the second lacks one row, and one of its rows was too short to measure.
BarChart TwoSeries() {
  return MakeBarChart({{"avx2", {Row("T1", "a", 10, 1e6), Row("T1", "b", 10, 5e5), Row("T2", "a", 20, 1e4)}},
                       {"emu128", {Row("T1", "a", 10, 2.5e5), Row("T1", "b", 10, 0)}}});
}

// One series whose rates (pixels per second) are the given values.
BarChart OneSeries(const std::vector<double>& rates) {
  ChartSeries series{"avx512", {}};
  for (size_t i = 0; i < rates.size(); ++i) series.Rows.push_back(Row("T", std::to_string(i).c_str(), 1, rates[i]));
  return MakeBarChart({series});
}

// The bars: the boxes in a series' colour after the legend's swatches.
std::vector<ChartBox> Bars(const BarChart& chart, const ChartPicture& p) {
  std::vector<ChartBox> bars;
  for (size_t i = chart.SeriesNames.size(); i < p.Boxes.size(); ++i)
    for (size_t s = 0; s < chart.SeriesNames.size(); ++s)
      if (p.Boxes[i].Colour == chart.SeriesColours[s]) bars.push_back(p.Boxes[i]);
  return bars;
}

const ChartLabel* Label(const ChartPicture& p, const std::string& text) {
  const auto it = std::find_if(p.Labels.begin(), p.Labels.end(), [&](const ChartLabel& l) { return l.Text == text; });
  return it == p.Labels.end() ? nullptr : &*it;
}

TEST(BarChart, OneGroupPerRowAndOneValuePerSeries) {
  const BarChart chart = TwoSeries();
  EXPECT_EQ((std::vector<std::string>{"10x10 a", "10x10 b", "20x20 a"}), chart.Groups);
  EXPECT_EQ((std::vector<std::string>{"avx2", "emu128"}), chart.SeriesNames);
  EXPECT_EQ((std::vector<std::optional<double>>{1e8, 5e7, 4e6}), chart.Values[0]);
  EXPECT_EQ((std::vector<std::optional<double>>{2.5e7, 0, std::nullopt}), chart.Values[1]);
}

// The game scene's frames are drawn in many layers: it has no pixels per
// draw, so no fill rate, and the chart leaves it out as the tables do.
TEST(BarChart, RowsWithoutPixelsPerDrawHaveNoGroup) {
  RowResult game = Row("T4", "Game scene", 640, 1000);
  game.Pixels = 0;
  const BarChart chart = MakeBarChart({{"avx2", {Row("T1", "a", 10, 1e6), game}}, {"sse4", {game}}});
  EXPECT_EQ(std::vector<std::string>{"10x10 a"}, chart.Groups);
  EXPECT_EQ((std::vector<std::optional<double>>{std::nullopt}), chart.Values[1]);
}

TEST(BarChart, BarsAreProportionalAndEverythingLiesInsideThePicture) {
  const BarChart chart = TwoSeries();
  const ChartPicture p = LayOutChart(chart);
  for (const ChartBox& b : p.Boxes) {
    EXPECT_GE(b.X, 0);
    EXPECT_GE(b.Y, 0);
    EXPECT_LE(b.X + b.Width, p.Width);
    EXPECT_LE(b.Y + b.Height, p.Height);
  }
  for (const ChartLabel& l : p.Labels) {
    EXPECT_GE(l.X, 0) << l.Text;
    EXPECT_GT(l.Width, 0) << l.Text;
    EXPECT_LE(l.X + l.Width, p.Width) << l.Text;
    EXPECT_LE(l.Baseline + 4, p.Height) << l.Text;
    EXPECT_GE(l.Baseline - l.Font.Size, 0) << l.Text;
  }
  // Four values, four bars, in group order, each series in its colour.
  const std::vector<ChartBox> bars = Bars(chart, p);
  ASSERT_EQ(4u, bars.size());
  EXPECT_EQ(SeriesColour("avx2"), bars[0].Colour);
  EXPECT_EQ(SeriesColour("emu128"), bars[1].Colour);
  EXPECT_NEAR(4.0, static_cast<double>(bars[0].Width) / bars[1].Width, 0.1);   // 1e8 : 2.5e7
  EXPECT_NEAR(2.0, static_cast<double>(bars[0].Width) / bars[2].Width, 0.05);  // 1e8 : 5e7
  EXPECT_LT(bars[0].Y, bars[1].Y);
  EXPECT_LT(bars[1].Y, bars[2].Y);
  for (const char* text : {"avx2", "emu128", "10x10 a", "20x20 a", "95.4 Mpix/s", "0", "20", "80",
                           "Mpix/s (1 Gpix = 2^30 pixels, 1 Mpix = 2^20, 1 Kpix = 2^10)"})
    EXPECT_NE(nullptr, Label(p, text)) << text;
  // The unmeasured row says so once; the row the series lacks is noted
  // once, in grey, and neither has a bar.
  EXPECT_EQ(1, std::count_if(p.Labels.begin(), p.Labels.end(), [](const ChartLabel& l) { return l.Text == "n/a"; }));
  const ChartLabel* missing = Label(p, "missing");
  ASSERT_NE(nullptr, missing);
  EXPECT_NE(0x202020u, missing->Colour);
  EXPECT_GT(missing->Baseline, Label(p, "n/a")->Baseline);
}

TEST(BarChart, TheValueIsWrittenBesideEveryBarAndATinyBarStaysVisible) {
  constexpr double G = 1024.0 * 1024 * 1024;
  const BarChart chart = OneSeries({20.8 * G, 1e6, 1});
  const ChartPicture p = LayOutChart(chart);
  const std::vector<ChartBox> bars = Bars(chart, p);
  ASSERT_EQ(3u, bars.size());
  EXPECT_GT(bars[0].Width, 400);
  EXPECT_EQ(kMinBarLength, bars[1].Width);
  EXPECT_EQ(kMinBarLength, bars[2].Width);
  const char* values[] = {"20.8 Gpix/s", "977 Kpix/s", "1.00 pix/s"};
  for (size_t i = 0; i < bars.size(); ++i) {
    const ChartLabel* value = Label(p, values[i]);
    ASSERT_NE(nullptr, value) << values[i];
    EXPECT_GT(value->X, bars[i].X + bars[i].Width);
    EXPECT_LT(value->X, bars[i].X + bars[i].Width + 10);
    EXPECT_NEAR(value->Baseline, bars[i].Y + bars[i].Height, 4) << values[i];
  }
  // The axis ends just past the longest bar: its last label is 20, not 25 or 30.
  EXPECT_NE(nullptr, Label(p, "20"));
  EXPECT_EQ(nullptr, Label(p, "25"));
}

TEST(BarChart, OnALogAxisEqualRatiosGiveEqualSteps) {
  const BarChart chart = OneSeries({1e4, 1e6, 1e8, 1e10});
  const std::vector<ChartBox> log = Bars(chart, LayOutChart(chart, ChartScale::Log));
  ASSERT_EQ(4u, log.size());
  const int32_t step = log[1].Width - log[0].Width;
  EXPECT_GT(step, 50);
  for (size_t i = 1; i < log.size(); ++i) EXPECT_NEAR(step, log[i].Width - log[i - 1].Width, 1) << i;
  EXPECT_GT(log[0].Width, kMinBarLength);  // the axis starts below the shortest bar
  // The same rates on a linear axis: the short ones shrink to the minimum.
  const std::vector<ChartBox> linear = Bars(chart, LayOutChart(chart));
  EXPECT_EQ(kMinBarLength, linear[1].Width);
  const ChartPicture p = LayOutChart(chart, ChartScale::Log);
  // Under the axis, its unit and what the binary unit means.
  EXPECT_NE(nullptr, Label(p, "Gpix/s, logarithmic scale (1 Gpix = 2^30 pixels, 1 Mpix = 2^20, 1 Kpix = 2^10)"));
  for (const char* tick : {"1e-6", "1e-5", "0.0001", "0.01", "1", "10"}) EXPECT_NE(nullptr, Label(p, tick)) << tick;
}

TEST(BarChart, SvgIsOneDocumentOfThePicturesSize) {
  const ChartPicture p = LayOutChart(TwoSeries());
  const std::string svg = ChartToSvg(p);
  EXPECT_EQ(0u, svg.find("<?xml"));
  EXPECT_NE(std::string::npos,
            svg.find("width=\"" + std::to_string(p.Width) + "\" height=\"" + std::to_string(p.Height) + "\""));
  EXPECT_NE(std::string::npos, svg.find("<symbol"));  // glyphs drawn as outlines
  EXPECT_EQ(svg.size() - 7, svg.rfind("</svg>\n"));
}

TEST(BarChart, PngFileShowsTheBarsInTheirColoursAndAntiAliasedText) {
  const BarChart chart = TwoSeries();
  const ChartPicture p = LayOutChart(chart);
  TBT canvas;
  DrawChart(p, canvas);
  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "bar_chart_test.png";
  SavePng(canvas, file.string());
  const testing::PngImage png = testing::ReadPngFile(file.string());
  std::filesystem::remove(file);
  ASSERT_EQ(p.Width, png.Width);
  ASSERT_EQ(p.Height, png.Height);
  ASSERT_EQ(3, png.Channels);
  const auto rgb = [&](int32_t x, int32_t y) {
    const uint8_t* px = png.At(x, y);
    return uint32_t{px[0]} << 16 | uint32_t{px[1]} << 8 | px[2];
  };
  EXPECT_EQ(p.Background, rgb(0, 0));
  for (const ChartBox& b : p.Boxes) EXPECT_EQ(b.Colour, rgb(b.X + b.Width / 2, b.Y + b.Height / 2));
  // The title's text: dark ink where the strokes are full, and grey levels
  // between ink and background at their edges.
  const ChartLabel& title = p.Labels.front();
  int dark = 0, grey = 0;
  for (auto y = static_cast<int32_t>(title.Baseline - title.Font.Size); y < title.Baseline + 3; ++y)
    for (auto x = static_cast<int32_t>(title.X); x < title.X + title.Width; ++x) {
      const uint8_t level = png.At(x, y)[1];
      dark += level < 0x40;
      grey += level > 0x60 && level < 0xD0;
    }
  EXPECT_GT(dark, 100);
  EXPECT_GT(grey, 100);
}

}  // namespace
}  // namespace tbt
