// Bump lighting: the light looked up through each pixel's offsets, the
// strict bounds that fall back to the unshifted light, and buffers of
// different sizes.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fx/tzr_fx.h"
#include "pixel_helpers.h"

namespace tbt {
namespace {

using testing::Pixel;
using testing::PixelAt;

TEST(ApplyBumpLight, WorkedExample) {
  TBT result, bump, light;
  testing::FillImage(result, 4, 4, {10, 10, 10, 255});
  bump.SetSize(4, 4);
  light.SetSize(4, 4);
  testing::SetPixel(bump, 2, 2, {1, 255, 0, 255});  // dx = 1, dy = -1
  testing::SetPixel(light, 3, 1, {50, 5, 200, 0});
  TBTFX::ApplyBumpLight(result, bump, light);
  EXPECT_EQ((Pixel{50, 10, 200, 255}), PixelAt(result, 2, 2));
  EXPECT_EQ((Pixel{50, 10, 200, 255}), PixelAt(result, 3, 1));  // flat there: its own light
  EXPECT_EQ((Pixel{10, 10, 10, 255}), PixelAt(result, 1, 1));
}

// From pixel (2, 2) of 5 x 5 images whose light at (x, y) is (x, y, 99, 0):
// a shifted position counts only when 0 < sx < 5 and 0 < sy < 5.
TEST(ApplyBumpLight, ShiftedPositionMustLieStrictlyInside) {
  struct Case {
    int dx, dy, wantX, wantY;
  };
  const std::vector<Case> cases = {
      {1, -1, 3, 1},    {-1, -1, 1, 1},    {2, 2, 4, 4},    {0, 0, 2, 2},
      {-2, 0, 2, 2},    {0, -2, 2, 2},     {3, 0, 2, 2},    {0, 3, 2, 2},  // column 0, row 0, column W, row H
      {-2, 1, 2, 2},    {127, 0, 2, 2},    {0, -128, 2, 2}, {-128, 127, 2, 2},
  };
  TBT light;
  light.SetSize(5, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) testing::SetPixel(light, x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 99, 0});
  for (const Case& c : cases) {
    TBT result, bump;
    testing::FillImage(result, 5, 5, {0, 0, 0, 42});
    bump.SetSize(5, 5);
    testing::SetPixel(bump, 2, 2, {static_cast<uint8_t>(c.dx), static_cast<uint8_t>(c.dy), 0, 0});
    TBTFX::ApplyBumpLight(result, bump, light);
    EXPECT_EQ((Pixel{static_cast<uint8_t>(c.wantX), static_cast<uint8_t>(c.wantY), 99, 42}), PixelAt(result, 2, 2))
        << "dx " << c.dx << " dy " << c.dy;
  }
}

TEST(ApplyBumpLight, FlatBumpMapTakesTheBrighterOfResultAndLight) {
  std::mt19937 rng(21);
  TBT result, original, bump, light;
  testing::RandomImage(original, 13, 4, rng);
  testing::RandomImage(light, 13, 4, rng);
  bump.SetSize(13, 4);
  result.Assign(original);
  TBTFX::ApplyBumpLight(result, bump, light);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 13; ++x) {
      const Pixel r = PixelAt(original, x, y), l = PixelAt(light, x, y);
      EXPECT_EQ((Pixel{std::max(r[0], l[0]), std::max(r[1], l[1]), std::max(r[2], l[2]), r[3]}), PixelAt(result, x, y));
    }
}

// Only the area all three buffers cover is lit, and a shifted position must
// lie strictly inside that area.
TEST(ApplyBumpLight, BuffersOfDifferentSizesLightTheirCommonArea) {
  TBT result, bump, light;
  testing::FillImage(result, 6, 5, {1, 1, 1, 1});
  testing::FillImage(bump, 4, 6, {1, 1, 0, 0});
  testing::FillImage(light, 5, 3, {200, 200, 200, 200});
  testing::SetPixel(light, 2, 2, {50, 60, 70, 80});
  TBTFX::ApplyBumpLight(result, bump, light);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool lit = x < 4 && y < 3;
      // (1, 1) looks at (2, 2); (2, 2) would look at row 3, outside, and falls back to itself.
      const bool dim = (x == 1 && y == 1) || (x == 2 && y == 2);
      const Pixel want = !lit ? Pixel{1, 1, 1, 1} : dim ? Pixel{50, 60, 70, 1} : Pixel{200, 200, 200, 1};
      EXPECT_EQ(want, PixelAt(result, x, y)) << x << "," << y;
    }
}

}  // namespace
}  // namespace tbt
