// Bump maps: slopes with wrapping neighbours, the alpha mask, the curve and
// noise that shape the heights first, and images too small for the rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "fx/tzr_fx.h"
#include "pixel_helpers.h"
#include "platform/random.h"
#include "reference/fx_reference.h"
#include "seeded_draws.h"

namespace tbt {
namespace {

using testing::Pixel;
using testing::PixelAt;

// An opaque grey height image with h(x, y) = height(x, y).
template <class Height>
void HeightImage(TBT& b, int32_t w, int32_t h, Height height) {
  b.SetSize(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const auto v = static_cast<uint8_t>(height(x, y));
      testing::SetPixel(b, x, y, {v, v, v, 255});
    }
}

uint8_t Signed(int v) { return static_cast<uint8_t>(v); }

TEST(MakeBumpMap, WorkedExampleWithWrappingNeighbours) {
  TBT b;
  HeightImage(b, 4, 4, [](int x, int y) { return 10 * x + y; });
  TBTFX::MakeBumpMap(b, 0, 0, 0);
  EXPECT_EQ((Pixel{Signed(-20), Signed(-2), 0, 255}), PixelAt(b, 0, 0));
  EXPECT_EQ((Pixel{Signed(-20), Signed(-2), 0, 255}), PixelAt(b, 1, 0));
  EXPECT_EQ((Pixel{10, Signed(-2), 0, 255}), PixelAt(b, 2, 0));  // x2 = 4 becomes 1
  EXPECT_EQ((Pixel{10, 1, 0, 255}), PixelAt(b, 3, 3));           // every neighbour wraps
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(255, PixelAt(b, x, y)[3]);
}

TEST(MakeBumpMap, DifferencesWrapModulo256) {
  TBT b;
  HeightImage(b, 3, 3, [](int x, int) { return x == 0 ? 10 : x == 2 ? 200 : 0; });
  TBTFX::MakeBumpMap(b, 0, 0, 0);
  EXPECT_EQ(66, PixelAt(b, 0, 0)[0]);  // 10 - 200 = -190, stored as 66
}

TEST(MakeBumpMap, ConstantHeightsGiveFlatMapWithTheImageAlpha) {
  TBT b;
  b.SetSize(6, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) testing::SetPixel(b, x, y, {77, 77, 77, static_cast<uint8_t>(1 + x + 6 * y)});
  TBTFX::MakeBumpMap(b, 0, 0, 0);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ((Pixel{0, 0, 0, static_cast<uint8_t>(1 + x + 6 * y)}), PixelAt(b, x, y));
}

TEST(MakeBumpMap, TransparentPixelsComeOutZero) {
  TBT b;
  std::mt19937 rng(8);
  HeightImage(b, 5, 5, [&](int, int) { return rng(); });
  testing::SetPixel(b, 2, 2, {200, 200, 200, 0});
  testing::SetPixel(b, 4, 0, {0, 0, 0, 0});
  std::vector<int> heights;
  for (int p = 0; p < 25; ++p) heights.push_back(b.Bits[4 * p]);
  TBTFX::MakeBumpMap(b, 0, 0, 0);
  EXPECT_EQ((Pixel{0, 0, 0, 0}), PixelAt(b, 2, 2));
  EXPECT_EQ((Pixel{0, 0, 0, 0}), PixelAt(b, 4, 0));
  // Its height still counts for its neighbours: alpha only masks the map.
  EXPECT_EQ(static_cast<uint8_t>(200 - heights[4 + 2 * 5]), PixelAt(b, 2, 1)[0]);
}

// Fewer than three columns or rows: a wrapped neighbour index that would
// still lie outside is clamped to the last one.
TEST(MakeBumpMap, ImagesTooSmallForTheNeighbourRuleStayInside) {
  TBT b;
  HeightImage(b, 2, 1, [](int x, int) { return x == 0 ? 10 : 30; });
  TBTFX::MakeBumpMap(b, 0, 0, 0);
  EXPECT_EQ((Pixel{Signed(-20), 0, 0, 255}), PixelAt(b, 0, 0));  // h(0) - h(1)
  EXPECT_EQ((Pixel{0, 0, 0, 255}), PixelAt(b, 1, 0));

  HeightImage(b, 1, 1, [](int, int) { return 99; });
  TBTFX::MakeBumpMap(b, 0, 0, 0);
  EXPECT_EQ((Pixel{0, 0, 0, 255}), PixelAt(b, 0, 0));

  b.SetSize(0, 3);
  TBTFX::MakeBumpMap(b, 10, 10, 10);
  EXPECT_EQ(nullptr, b.Bits);
}

// Brightness then contrast on the heights, then one monochrome noise draw
// per pixel, row by row; the map's alpha is the untouched input alpha.
TEST(MakeBumpMap, CurveThenMonochromeNoiseShapeTheHeights) {
  constexpr int32_t kW = 9, kH = 7, kNoise = 30;
  std::mt19937 rng(11);
  TBT input;
  testing::RandomImage(input, kW, kH, rng);
  const TCurve curve = TBTFX::ComposeCurves(TBTFX::BrightnessCurve(20), TBTFX::ContrastCurve(-10));
  const std::vector<int32_t> draws = testing::DrawsAfterSeed(77, kNoise, kW * kH);

  TBT heights;
  heights.Assign(input);
  for (int32_t p = 0; p < kW * kH; ++p) {
    uint8_t* px = heights.Bits + 4 * p;
    px[0] = static_cast<uint8_t>(std::clamp(curve[px[0]] + draws[p] - kNoise / 2, 0, 255));
  }
  TBT expected;
  expected.SetSize(kW, kH);
  reference::Image want = testing::View(expected);
  reference::BumpSlopes(testing::View(heights), testing::View(input), want);

  TBT b;
  b.Assign(input);
  TBTFX::MakeBumpMap(b, 20, -10, kNoise);
  EXPECT_TRUE(testing::SameBytes(expected, b));
}

// A noise byte of 128 and more reads as a negative amount: no noise.
TEST(MakeBumpMap, NegativeNoiseAddsNone) {
  std::mt19937 rng(12);
  TBT input, quiet, negative;
  testing::RandomImage(input, 8, 6, rng);
  quiet.Assign(input);
  negative.Assign(input);
  TBTFX::MakeBumpMap(quiet, 5, 5, 0);
  SetRandomSeed(1);
  const int32_t next = Random(1000);
  SetRandomSeed(1);
  TBTFX::MakeBumpMap(negative, 5, 5, static_cast<int8_t>(200));
  EXPECT_TRUE(testing::SameBytes(quiet, negative));
  EXPECT_EQ(next, Random(1000));
}

}  // namespace
}  // namespace tbt
