// Rendering the rotation frames: where the enlarged sprite sits on its
// canvases, what frame 0 holds, black pixels, the offset mask, and sprites
// that are empty or whose bump map has another size.
#include <gtest/gtest.h>

#include <string>

#include "texture/rotation_frame_renderer.h"
#include "texture/texture_helpers.h"

namespace tbt {
namespace {

using testing::FillPattern;
using testing::Pixel;
using testing::PixelAt;
using testing::SetPixel;

void FillSolid(TBT& b, int32_t w, int32_t h, Pixel p) {
  b.SetSize(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) SetPixel(b, x, y, p);
}

// An opaque w x h sprite, with an opaque bump map of its size when asked.
void OpaqueSprite(TZRTexture& t, int32_t w, int32_t h, bool bump) {
  FillSolid(t.ColorMap(), w, h, {200, 100, 50, 255});
  if (bump) FillSolid(t.BumpMap(), w, h, {90, 90, 90, 255});
  t.HasBump = bump;
}

// Describes where b differs from: opaque inside the w x h rectangle at
// (x, y), all bytes 0 outside. Empty when it matches.
std::string CoverageMismatch(const TBT& b, int32_t x0, int32_t y0, int32_t w, int32_t h) {
  for (int32_t y = 0; y < b.Height; ++y)
    for (int32_t x = 0; x < b.Width; ++x) {
      const Pixel p = PixelAt(b, x, y);
      const bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
      if (inside ? p[3] != 255 : p != Pixel{0, 0, 0, 0})
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  return "";
}

// The enlarged sprite is centred on a 4e canvas at (x0, y0), its bump map at
// its own scale on an e x e canvas at the quarter of (x0, y0), halves to even.
TEST(RotationFrameRenderer, PlacementOfTheEnlargedSprite) {
  const struct {
    int32_t w, h, side, x0, y0, bx, by;
  } cases[] = {
      {32, 32, 32, 0, 0, 0, 0},   // an even square: no centring
      {40, 20, 40, 0, 40, 0, 10},
      {31, 31, 32, 2, 2, 0, 0},   // 0.5 rounds to 0
      {29, 32, 32, 6, 0, 2, 0},   // 1.5 rounds to 2
      {27, 32, 32, 10, 0, 2, 0},  // 2.5 rounds to 2
  };
  for (const auto& c : cases) {
    TZRTexture sprite;
    OpaqueSprite(sprite, c.w, c.h, true);
    const RotationFrameRenderer r(sprite);
    const std::string size = std::to_string(c.w) + " x " + std::to_string(c.h);
    EXPECT_EQ(c.side, r.FrameSide()) << size;
    EXPECT_EQ(4 * c.side, r.ColourCanvas().Width) << size;
    EXPECT_EQ("", CoverageMismatch(r.ColourCanvas(), c.x0, c.y0, 4 * c.w, 4 * c.h)) << size;
    EXPECT_EQ("", CoverageMismatch(r.BumpCanvas(), c.x0, c.y0, 4 * c.w, 4 * c.h)) << size;
    EXPECT_EQ(c.side, r.SmallBump().Width) << size;
    EXPECT_EQ("", CoverageMismatch(r.SmallBump(), c.bx, c.by, c.w, c.h)) << size;
  }
}

// At angle 0 the turned canvas is the enlarged sprite blended onto nothing
// ((s * 255) >> 8 per channel), without the canvas's last column, which the
// rotation's bounding box leaves out: the frame's last column averages 12
// of its 16 pixels.
TEST(RotationFrameRenderer, Frame0IsTheSpriteUnturnedWithoutTheCanvasLastColumn) {
  TZRTexture sprite;
  sprite.ColorMap().SetSize(32, 32);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x)
      SetPixel(sprite.ColorMap(), x, y, {static_cast<uint8_t>(100 + x), static_cast<uint8_t>(50 + y), 7, 255});
  RotationFrameRenderer r(sprite);
  TZRTexture frame;
  r.Render(RotationFrameRenderer::FrameAngle(0, 32), frame);
  ASSERT_EQ(32, frame.ColorMap().Width);
  ASSERT_EQ(32, frame.ColorMap().Height);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      const auto blended = [](int s) { return (s * 255) >> 8; };
      Pixel expected = {static_cast<uint8_t>(blended(100 + x)), static_cast<uint8_t>(blended(50 + y)),
                        static_cast<uint8_t>(blended(7)), 255};
      if (x == 31)
        for (uint8_t& b : expected) b = static_cast<uint8_t>((12 * b) >> 4);
      ASSERT_EQ(expected, PixelAt(frame.ColorMap(), x, y)) << x << ", " << y;
    }
  EXPECT_FALSE(frame.HasBump);
  EXPECT_EQ(0, frame.BumpMap().Width);
}

// Black is the key of the enlarging stretch: opaque black pixels vanish.
TEST(RotationFrameRenderer, OpaqueBlackPixelsEndUpTransparent) {
  TZRTexture sprite;
  sprite.ColorMap().SetSize(32, 32);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x)
      SetPixel(sprite.ColorMap(), x, y, x < 16 ? Pixel{0, 0, 0, 255} : Pixel{255, 255, 255, 255});
  RotationFrameRenderer r(sprite);
  TZRTexture frame;
  r.Render(0, frame);
  for (int32_t y = 0; y < 32; ++y) {
    EXPECT_EQ((Pixel{0, 0, 0, 0}), PixelAt(frame.ColorMap(), 5, y)) << y;
    EXPECT_EQ((Pixel{254, 254, 254, 255}), PixelAt(frame.ColorMap(), 20, y)) << y;
  }
  FillSolid(sprite.ColorMap(), 32, 32, {0, 0, 0, 255});
  RotationFrameRenderer black(sprite);
  for (int f = 0; f < 8; ++f) {
    black.Render(RotationFrameRenderer::FrameAngle(f, 8), frame);
    TBT empty;
    empty.SetSize(32, 32);
    EXPECT_TRUE(testing::SameBytes(empty, frame.ColorMap())) << f;
  }
}

// Offsets fade with the smaller coverage, the product taken in extended
// precision: 51 * (5 / 255 as a double) lies just below 1 and gives 0.
TEST(MaskOffsets, OffsetsFadeWithTheSmallerCoverage) {
  const struct {
    uint8_t heightAlpha;
    Pixel offsets, expected;
  } cases[] = {
      {0, {10, 246, 0, 255}, {0, 0, 0, 0}},
      {255, {10, 246, 0, 0}, {0, 0, 0, 0}},
      {255, {100, 156, 0, 255}, {100, 156, 0, 255}},  // both opaque: kept
      {128, {100, 156, 0, 255}, {50, 206, 0, 255}},   // 100 and -100 times 0.50196
      {255, {127, 128, 0, 128}, {63, 192, 0, 128}},   // 127 and -128 times 0.50196
      {5, {51, 154, 0, 255}, {0, 255, 0, 255}},       // 51 and -102: 0 and -1
  };
  TBT heights, offsets;
  heights.SetSize(static_cast<int32_t>(std::size(cases)), 1);
  offsets.SetSize(heights.Width, 1);
  for (int32_t i = 0; i < heights.Width; ++i) {
    SetPixel(heights, i, 0, {7, 7, 7, cases[i].heightAlpha});
    SetPixel(offsets, i, 0, cases[i].offsets);
  }
  MaskOffsets(heights, offsets);
  for (int32_t i = 0; i < heights.Width; ++i) EXPECT_EQ(cases[i].expected, PixelAt(offsets, i, 0)) << "case " << i;
}

TEST(MaskOffsets, OffsetsBeyondTheHeightsCountAsUncovered) {
  TBT heights, offsets;
  FillSolid(heights, 2, 1, {0, 0, 0, 255});
  FillSolid(offsets, 3, 2, {9, 9, 0, 255});
  MaskOffsets(heights, offsets);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x)
      EXPECT_EQ((x < 2 && y < 1 ? Pixel{9, 9, 0, 255} : Pixel{0, 0, 0, 0}), PixelAt(offsets, x, y)) << x << ", " << y;
}

// Every frame has the frame side, its bump map too, however the bump map
// was sized; offsets where the turned small bump did not reach are 0.
TEST(RotationFrameRenderer, FramesAndOffsetMapsHaveTheFrameSide) {
  const struct {
    int32_t w, h, bumpW, bumpH, side;
  } cases[] = {
      {16, 16, 16, 16, 16}, {40, 20, 40, 20, 40}, {16, 16, 32, 32, 16},  // larger bump, square case
      {16, 16, 8, 8, 16},   {15, 9, 30, 5, 16},   {8, 8, 0, 0, 8},        // no bump pixels at all
  };
  for (const auto& c : cases) {
    TZRTexture sprite;
    OpaqueSprite(sprite, c.w, c.h, false);
    FillPattern(sprite.BumpMap(), c.bumpW, c.bumpH, 3);
    sprite.HasBump = true;
    sprite.BumpContrast = 16;
    RotationFrameRenderer r(sprite);
    const std::string size = std::to_string(c.w) + " x " + std::to_string(c.h) + ", bump " +
                             std::to_string(c.bumpW) + " x " + std::to_string(c.bumpH);
    for (int f = 0; f < 4; ++f) {
      TZRTexture frame;
      r.Render(RotationFrameRenderer::FrameAngle(f, 4), frame);
      EXPECT_EQ(c.side, frame.ColorMap().Width) << size;
      EXPECT_EQ(c.side, frame.BumpMap().Width) << size;
      EXPECT_EQ(c.side, frame.BumpMap().Height) << size;
      EXPECT_TRUE(frame.HasBump) << size;
      EXPECT_EQ(0, frame.BumpContrast) << size;  // the offsets are made; the frame keeps none
    }
  }
  // 40 x 20 at angle 0: the small bump covers rows 10 .. 29 only.
  TZRTexture sprite;
  OpaqueSprite(sprite, 40, 20, true);
  RotationFrameRenderer r(sprite);
  TZRTexture frame;
  r.Render(0, frame);
  for (int32_t y : {0, 9, 31, 39})
    for (int32_t x = 0; x < 40; ++x) ASSERT_EQ((Pixel{0, 0, 0, 0}), PixelAt(frame.BumpMap(), x, y)) << x << ", " << y;
  EXPECT_EQ(255, PixelAt(frame.BumpMap(), 20, 20)[3]);
}

// A 0 x 0 sprite gives 0 x 0 frames; one with a side 0 gives transparent
// frames of its other side made even.
TEST(RotationFrameRenderer, EmptySpritesGiveEmptyOrTransparentFrames) {
  const struct {
    int32_t w, h, side;
  } cases[] = {{0, 0, 0}, {0, 5, 6}, {7, 0, 8}};
  for (const auto& c : cases) {
    TZRTexture sprite;
    sprite.ColorMap().SetSize(c.w, c.h);
    sprite.BumpMap().SetSize(c.w, c.h);
    sprite.HasBump = true;
    RotationFrameRenderer r(sprite);
    EXPECT_EQ(c.side, r.FrameSide());
    TZRTexture frame;
    r.Render(1.0, frame);
    TBT empty;
    empty.SetSize(c.side, c.side);
    EXPECT_TRUE(testing::SameBytes(empty, frame.ColorMap())) << c.w << " x " << c.h;
    EXPECT_TRUE(testing::SameBytes(empty, frame.BumpMap())) << c.w << " x " << c.h;
  }
}

TEST(RotationFrameRenderer, FrameAnglesInExtendedPrecision) {
  EXPECT_EQ(0.0, RotationFrameRenderer::FrameAngle(0, 32));
  // 16 * 2pi / 32 in extended precision, rounded once: the double nearest pi.
  EXPECT_EQ(3.141592653589793, RotationFrameRenderer::FrameAngle(16, 32));
  EXPECT_EQ(2.0943951023931957, RotationFrameRenderer::FrameAngle(1, 3));
}

}  // namespace
}  // namespace tbt
