// The chart of a run: its data, its layout, and the same picture as SVG and
// as pixels.
#include "app/bench/bar_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "app/bench/bitmap_font.h"
#include "app/bench/chart_drawing.h"

namespace tbt {
namespace {

// The images are square, so the rate expected from a row is size * size * fps: 10 * 10 * 1e6 gives
// 1e8 pixels per second.
RowResult Row(const char* test, const char* routine, int32_t size, double fps) {
  RowResult r;
  r.Test = test;
  r.Routine = routine;
  r.Width = r.Height = size;
  r.Fps = fps;
  return r;
}

// Two series; the second lacks one row, and one of its rows was too short to measure.
BarChart TwoSeries() {
  return MakeBarChart({{"avx2", {Row("T1", "a", 10, 1e6), Row("T1", "b", 10, 5e5), Row("T2", "a", 20, 1e4)}},
                       {"emu128", {Row("T1", "a", 10, 2.5e5), Row("T1", "b", 10, 0)}}});
}

TEST(BarChart, OneGroupPerRowAndOneValuePerSeries) {
  const BarChart chart = TwoSeries();
  EXPECT_EQ((std::vector<std::string>{"10x10 a", "10x10 b", "20x20 a"}), chart.Groups);
  EXPECT_EQ((std::vector<std::string>{"avx2", "emu128"}), chart.SeriesNames);
  EXPECT_EQ((std::vector<std::optional<double>>{1e8, 5e7, 4e6}), chart.Values[0]);
  // A row measured at 0 fps and a row the series lacks both end up as an empty value, so each
  // series keeps one slot per group and the indexes line up.
  EXPECT_EQ((std::vector<std::optional<double>>{2.5e7, std::nullopt, std::nullopt}), chart.Values[1]);
}

TEST(BarChart, BarsAreProportionalAndEverythingLiesInsideThePicture) {
  const BarChart chart = TwoSeries();
  const ChartPicture p = LayOutChart(chart);
  std::vector<ChartBox> bars;
  for (const ChartBox& b : p.Boxes) {
    EXPECT_GE(b.X, 0);
    EXPECT_GE(b.Y, 0);
    EXPECT_LE(b.X + b.Width, p.Width);
    EXPECT_LE(b.Y + b.Height, p.Height);
    if (b.Height > 8 && b.Width > 1) bars.push_back(b);  // neither a swatch nor a grid line
  }
  for (const ChartLabel& l : p.Labels) {
    EXPECT_GE(l.X, 0) << l.Text;
    // The font has a fixed pitch, so a label's width is its byte count times the advance; this
    // holds only for one-byte characters.
    EXPECT_LE(l.X + static_cast<int32_t>(l.Text.size()) * kGlyphAdvance, p.Width) << l.Text;
    EXPECT_LE(l.Y + kGlyphHeight, p.Height) << l.Text;
  }
  // Four values, four bars, in group order, each series in its colour.
  ASSERT_EQ(4u, bars.size());
  EXPECT_EQ(SeriesColour(0), bars[0].Colour);
  EXPECT_EQ(SeriesColour(1), bars[1].Colour);
  // Widths are whole pixels, so the ratios hold only roughly; the tolerance is wider here because
  // the shorter bar rounds more coarsely.
  EXPECT_NEAR(4.0, static_cast<double>(bars[0].Width) / bars[1].Width, 0.1);   // 1e8 : 2.5e7
  EXPECT_NEAR(2.0, static_cast<double>(bars[0].Width) / bars[2].Width, 0.05);  // 1e8 : 5e7
  // The first two bars share the group "10x10 a", the third is avx2's bar in "10x10 b", so the
  // drawing order must run down the picture.
  EXPECT_LT(bars[0].Y, bars[1].Y);
  EXPECT_LT(bars[1].Y, bars[2].Y);
  const auto labelled = [&](const std::string& text) {
    return std::any_of(p.Labels.begin(), p.Labels.end(), [&](const ChartLabel& l) { return l.Text == text; });
  };
  // 1e8 / 2^20 is 95.367, hence the Mpix/s text; the empty values show up as "n/a" instead of a
  // bar.
  for (const char* text : {"avx2", "emu128", "10x10 a", "20x20 a", "95.367 Mpix/s", "n/a", "0 pix/s"})
    EXPECT_TRUE(labelled(text)) << text;
}

TEST(BarChart, SvgHoldsEveryBoxAndLabel) {
  const ChartPicture p = LayOutChart(TwoSeries());
  const std::string svg = ChartToSvg(p);
  const auto count = [&](const std::string& pattern) {
    const std::regex re(pattern);
    // The default-constructed iterator marks the end, so the distance is the number of matches
    // that don't overlap.
    return static_cast<size_t>(std::distance(std::sregex_iterator(svg.begin(), svg.end(), re), std::sregex_iterator()));
  };
  EXPECT_EQ(p.Boxes.size() + 1, count("<rect "));  // and the background
  EXPECT_EQ(p.Labels.size(), count("<text "));
  EXPECT_EQ(1u, count("width=\"" + std::to_string(p.Width) + "\" height=\"" + std::to_string(p.Height) + "\" viewBox"));
  EXPECT_EQ(1u, count(">10x10 a</text>"));
  // A series without rows still gets its legend label, which makes it the shortest way to check
  // that markup characters in a name are escaped.
  EXPECT_NE(std::string::npos, ChartToSvg(LayOutChart(MakeBarChart({{"a<b&c", {}}}))).find(">a&lt;b&amp;c</text>"));
}

TEST(BarChart, PixelsShowTheBarsInTheirColoursAndTheTextInInk) {
  const ChartPicture p = LayOutChart(TwoSeries());
  TBT canvas;
  DrawChart(p, canvas);
  ASSERT_EQ(p.Width, canvas.Width);
  ASSERT_EQ(p.Height, canvas.Height);
  const auto rgb = [&](int32_t x, int32_t y) {
    // LineSize is the step in bytes from one row to the next, and a pixel takes four bytes: red,
    // green, blue, alpha. Widening y first keeps the product out of 32-bit overflow.
    const uint8_t* px = canvas.Bits + int64_t{y} * canvas.LineSize + 4 * x;
    EXPECT_EQ(255, px[3]);
    return uint32_t{px[0]} << 16 | uint32_t{px[1]} << 8 | px[2];
  };
  EXPECT_EQ(p.Background, rgb(0, 0));
  // The last pixel inside the box is tested, at X + Width - 1, so a box drawn one pixel short in
  // either direction fails.
  for (const ChartBox& b : p.Boxes) EXPECT_EQ(b.Colour, rgb(b.X + b.Width - 1, b.Y + b.Height - 1));
  // The first label's first glyph: its lit pixels in ink, the others background.
  const ChartLabel& l = p.Labels.front();
  const auto& glyph = Glyph(l.Text[0]);
  for (int32_t y = 0; y < kGlyphHeight; ++y)
    for (int32_t x = 0; x < kGlyphWidth; ++x)
      EXPECT_EQ((glyph[y] >> (4 - x) & 1) ? l.Colour : p.Background, rgb(l.X + x, l.Y + y)) << x << "," << y;
}

TEST(BitmapFont, PrintableCharactersHaveGlyphsAndOthersAQuestionMark) {
  EXPECT_EQ(Glyph('?'), Glyph('\n'));
  // Where char is signed this value is negative, so the lookup must not use it directly as an
  // index.
  EXPECT_EQ(Glyph('?'), Glyph(static_cast<char>(200)));
  for (const uint8_t row : Glyph(' ')) EXPECT_EQ(0, row);
  for (int c = 33; c < 127; ++c) {
    const auto& g = Glyph(static_cast<char>(c));
    EXPECT_TRUE(std::any_of(g.begin(), g.end(), [](uint8_t row) { return row != 0; })) << c;
    for (const uint8_t row : g) EXPECT_LT(row, 32) << c;  // five columns
    // Each glyph is compared with its predecessor only, which catches a repeated table entry; '!'
    // is skipped because its predecessor is the blank.
    if (c > 33) {
      EXPECT_NE(Glyph(static_cast<char>(c - 1)), g) << c;
    }
  }
}

}  // namespace
}  // namespace tbt
