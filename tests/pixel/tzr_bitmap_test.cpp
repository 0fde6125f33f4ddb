/*
 * Exercises the 32-bit pixel buffer on images of a few pixels, with expected bytes worked out by
 * hand. The tests cover sizing, filling and copying, then conversion to and from a bitmap, and
 * finally the four blits that draw one buffer onto another. Blend cases go through a helper that
 * draws one pixel over another, so a case is just a source, a destination and a wanted result.
 * Pixels are written as bytes in memory order: red, green, blue, alpha.
 */
#include "pixel/tzr_bitmap.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/bitmap.h"
#include "platform/errors.h"
#include "support/pixels.h"

namespace tbt {
namespace {

using Px = testing::Pixel;
constexpr auto& At = testing::PixelAt;
constexpr auto& Put = testing::SetPixel;

// A one-pixel source over a one-pixel destination.
Px BlendOne(Px s, Px d, void (TBT::*draw)(PixelView, int32_t, int32_t) const) {
  TBT src, dst;
  src.SetSize(1, 1);
  dst.SetSize(1, 1);
  Put(src, 0, 0, s);
  Put(dst, 0, 0, d);
  (src.*draw)(dst, 0, 0);
  return At(dst, 0, 0);
}

// The second call repeats the same size on purpose: after the 0xFF fill, a resize that returned
// early for unchanged dimensions would leave the old bytes and fail the zero check.
TEST(TBT, SizingZeroFillsAndKeepsCompressed) {
  TBT b;
  EXPECT_EQ(nullptr, b.Bits);
  EXPECT_TRUE(b.Compressed);
  b.Compressed = false;
  b.SetSize(3, 2);
  EXPECT_EQ(12, b.LineSize);
  b.Fill(0xFFFFFFFFu);
  b.SetSize(3, 2);
  EXPECT_EQ(std::vector<uint8_t>(24, 0), std::vector<uint8_t>(b.Bits, b.Bits + 24));
  EXPECT_FALSE(b.Compressed);

  b.SetSize(0, 5);
  EXPECT_EQ(nullptr, b.Bits);
  EXPECT_EQ(0, b.LineSize);
  b.Clear();
  b.Fill(1);  // writes nothing, does not crash
}

// Each dimension is tried alone. Pixel (1, 1) is the last of the 2 x 2 image, so it also shows
// that the old storage is still readable after both throws.
TEST(TBT, NegativeSizeRaisesAndLeavesTheBufferAlone) {
  TBT b;
  b.SetSize(2, 2);
  b.Fill(7);
  EXPECT_THROW(b.SetSize(-1, 4), Exception);
  EXPECT_THROW(b.SetSize(4, -1), Exception);
  EXPECT_EQ(2, b.Width);
  EXPECT_EQ((Px{7, 0, 0, 0}), At(b, 1, 1));
}

// Read as little-endian bytes, 0x80FF0000 is 0, 0, 255, 128. The odd width and height give 15
// pixels, which would expose a fill that works in pairs and drops the last one.
TEST(TBT, FillStoresTheValueInEveryPixelOfOddWidths) {
  TBT b;
  b.SetSize(5, 3);
  b.Fill(0x80FF0000u);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ((Px{0, 0, 255, 128}), At(b, x, y));
}

TEST(TBT, AssignCopiesSizeAndBytesButNotCompressed) {
  TBT src, dst;
  src.SetSize(4, 3);
  // Values 1 to 48 are distinct and nonzero, so a shifted, swapped or zero-filled copy cannot pass
  // the comparison.
  for (int i = 0; i < 48; ++i) src.Bits[i] = static_cast<uint8_t>(i + 1);
  dst.SetSize(2, 2);
  dst.Compressed = false;
  dst.Assign(src);
  EXPECT_EQ(4, dst.Width);
  EXPECT_EQ(3, dst.Height);
  EXPECT_EQ(0, std::memcmp(src.Bits, dst.Bits, 48));
  EXPECT_FALSE(dst.Compressed);

  TBT other;
  src.AssignTo(other);
  EXPECT_EQ(0, std::memcmp(src.Bits, other.Bits, 48));
}

// At width 5, 24-bit rows need 15 bytes and take 16, 8-bit rows need 5 and take 8, and 32-bit rows
// need exactly 20.
TEST(TBT, BitmapLineSizeRoundsRowsUpToFourBytes) {
  TBitmap bmp;
  bmp.SetWidth(5);
  bmp.SetHeight(1);
  bmp.SetPixelFormat(PixelFormat::pf24bit);
  EXPECT_EQ(16, TBT::BitmapLineSize(bmp));
  bmp.SetPixelFormat(PixelFormat::pf8bit);
  EXPECT_EQ(8, TBT::BitmapLineSize(bmp));
  bmp.SetPixelFormat(PixelFormat::pf32bit);
  EXPECT_EQ(20, TBT::BitmapLineSize(bmp));
}

TEST(TBT, SaveToBitmapSwapsRedAndBlueBottomUpAndLoadsBackExactly) {
  TBT b;
  b.SetSize(3, 2);
  for (int i = 0; i < 24; ++i) b.Bits[i] = static_cast<uint8_t>(10 * i + 1);
  TBitmap bmp;
  b.SaveToBitmap(bmp);
  ASSERT_EQ(PixelFormat::pf32bit, bmp.GetPixelFormat());
  ASSERT_EQ(3, bmp.Width());
  ASSERT_EQ(2, bmp.Height());
  // Image row 0 is the last row in memory.
  const uint8_t* top = TBT::BitmapBits(bmp) + TBT::BitmapLineSize(bmp);
  for (int x = 0; x < 3; ++x) {
    const Px p = At(b, x, 0);
    EXPECT_EQ((Px{p[2], p[1], p[0], p[3]}), (Px{top[4 * x], top[4 * x + 1], top[4 * x + 2], top[4 * x + 3]}));
  }
  TBT back;
  back.LoadFromBitmap(bmp);
  EXPECT_EQ(0, std::memcmp(b.Bits, back.Bits, 24));
}

TEST(TBT, LoadFromBitmap24And8BitMakesPureRedTransparent) {
  TBitmap bmp;
  bmp.SetPixelFormat(PixelFormat::pf24bit);
  bmp.SetWidth(2);
  bmp.SetHeight(1);
  uint8_t* row = bmp.ScanLine(0);
  const uint8_t bgr[] = {0, 0, 255, 0, 0, 254};  // pure red, then R 254
  std::memcpy(row, bgr, 6);
  TBT b;
  b.LoadFromBitmap(bmp);
  EXPECT_EQ((Px{255, 0, 0, 0}), At(b, 0, 0));
  EXPECT_EQ((Px{254, 0, 0, 255}), At(b, 1, 0));

  // Loading an 8-bit bitmap changes the source too: it is left as 24-bit. The red key applies
  // after the palette lookup, so index 9 becomes transparent while index 200, whose entry is
  // untouched, gives an opaque grey of 200.
  TBitmap grey;
  grey.SetPixelFormat(PixelFormat::pf8bit);
  grey.SetWidth(2);
  grey.SetHeight(1);
  grey.Palette()[9] = 0xFF0000;  // 0x00RRGGBB: pure red
  grey.ScanLine(0)[0] = 9;
  grey.ScanLine(0)[1] = 200;
  b.LoadFromBitmap(grey);
  EXPECT_EQ(PixelFormat::pf24bit, grey.GetPixelFormat());
  EXPECT_EQ((Px{255, 0, 0, 0}), At(b, 0, 0));
  EXPECT_EQ((Px{200, 200, 200, 255}), At(b, 1, 0));
}

TEST(TBT, LoadFromBitmap32KeepsTheFourthByteAsAlpha) {
  TBitmap bmp;
  bmp.SetPixelFormat(PixelFormat::pf32bit);
  bmp.SetWidth(1);
  bmp.SetHeight(1);
  const uint8_t bgra[] = {30, 20, 10, 0};
  std::memcpy(bmp.ScanLine(0), bgra, 4);
  TBT b, dst;
  b.LoadFromBitmap(bmp);
  EXPECT_EQ((Px{10, 20, 30, 0}), At(b, 0, 0));
  dst.SetSize(1, 1);
  dst.Fill(0x01020304u);
  b.DrawAlpha(dst, 0, 0);  // alpha 0 changes nothing
  EXPECT_EQ((Px{4, 3, 2, 1}), At(dst, 0, 0));
}

// The wanted values fit two roundings. DrawAlpha shifts each product separately: white over white
// at alpha 128 is (255 * 128 >> 8) + (255 * 127 >> 8) = 127 + 126 = 253, and the destination alpha
// stays. DrawAlphaMMX adds before shifting, giving 255 * 255 >> 8 = 254, and also scales the
// destination alpha, so 77 becomes 77 * 255 >> 8 = 76.
TEST(TBT, BlendExamples) {
  struct Case {
    const char* what;
    void (TBT::*draw)(PixelView, int32_t, int32_t) const;
    Px s, d, want;
  } cases[] = {
      {"alpha", &TBT::DrawAlpha, {200, 100, 50, 128}, {0, 100, 255, 77}, {100, 99, 151, 77}},
      {"alpha opaque", &TBT::DrawAlpha, {200, 0, 0, 255}, {9, 9, 9, 9}, {199, 0, 0, 9}},
      {"alpha a=0", &TBT::DrawAlpha, {200, 0, 0, 0}, {9, 9, 9, 9}, {9, 9, 9, 9}},
      {"alpha white", &TBT::DrawAlpha, {255, 255, 255, 128}, {255, 255, 255, 255}, {253, 253, 253, 255}},
      {"mmx", &TBT::DrawAlphaMMX, {200, 100, 50, 128}, {0, 100, 255, 77}, {100, 99, 151, 76}},
      {"mmx white", &TBT::DrawAlphaMMX, {255, 255, 255, 128}, {255, 255, 255, 255}, {254, 254, 254, 254}},
      {"mmx dest alpha 0 stays", &TBT::DrawAlphaMMX, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"mmx a=0 skips", &TBT::DrawAlphaMMX, {5, 5, 5, 0}, {9, 9, 9, 255}, {9, 9, 9, 255}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, BlendOne(c.s, c.d, c.draw)) << c.what;
}

TEST(TBT, AlphaRangeExamplesAndOpacityFactor) {
  EXPECT_EQ(127, OpacityFactor(0.5));
  EXPECT_EQ(178, OpacityFactor(0.7));
  EXPECT_EQ(255, OpacityFactor(1.0));
  EXPECT_EQ(152, OpacityFactor(0.6));  // the exact product is just below 153
  EXPECT_EQ(0, OpacityFactor(0.0));

  // Effective alpha is the pixel's alpha times the factor, shifted right by 8. For alpha 200 at
  // 0.5 it is 200 * 127 >> 8 = 99, so green becomes (100 * 99 >> 8) + (100 * 156 >> 8) = 38 + 60 =
  // 98. Alpha 2 gives 254 >> 8 = 0 and alpha 3 gives 381 >> 8 = 1, the two sides of the skip.
  TBT src, dst;
  src.SetSize(3, 1);
  dst.SetSize(3, 1);
  Put(src, 0, 0, {200, 100, 50, 200});
  Put(src, 1, 0, {9, 9, 9, 2});  // e = 0 at 0.5: skipped
  Put(src, 2, 0, {255, 255, 255, 3});  // e = 1
  Put(dst, 0, 0, {0, 100, 255, 77});
  Put(dst, 1, 0, {50, 50, 50, 50});
  Put(dst, 2, 0, {0, 0, 0, 10});
  src.DrawAlphaRange(dst, 0, 0, 0.5);
  EXPECT_EQ((Px{77, 98, 174, 77}), At(dst, 0, 0));
  EXPECT_EQ((Px{50, 50, 50, 50}), At(dst, 1, 0));
  EXPECT_EQ((Px{0, 0, 0, 10}), At(dst, 2, 0));  // (255 * 1) >> 8 = 0

  TBT before;
  before.Assign(dst);
  src.DrawAlphaRange(dst, 0, 0, 0.0);
  EXPECT_EQ(0, std::memcmp(before.Bits, dst.Bits, 12));
}

TEST(TBT, DrawTransparentCopiesAlphaAndSkipsOnlyTheKeyColour) {
  TBT src, dst;
  src.SetSize(3, 1);
  dst.SetSize(3, 1);
  dst.Fill(0xFFEEDDCCu);
  Put(src, 0, 0, {1, 2, 3, 0});
  Put(src, 1, 0, {255, 0, 0, 77});  // pure red, any alpha: skipped
  // One step of blue away from the key, so it must be copied, including its alpha of 0.
  Put(src, 2, 0, {255, 0, 1, 0});
  src.DrawTransparent(dst, 0, 0, 0x12000000u | 255);  // the key's top byte plays no part
  EXPECT_EQ((Px{1, 2, 3, 0}), At(dst, 0, 0));
  EXPECT_EQ((Px{0xCC, 0xDD, 0xEE, 0xFF}), At(dst, 1, 0));
  EXPECT_EQ((Px{255, 0, 1, 0}), At(dst, 2, 0));
}

TEST(TBT, BlitsFromOrOntoEmptyBuffersDrawNothing) {
  TBT empty, b;
  empty.SetSize(0, 5);
  b.SetSize(2, 2);
  b.Fill(0x11223344u);
  TBT before;
  before.Assign(b);
  void (*const blits[])(const TBT&, TBT&) = {
      [](const TBT& s, TBT& d) { s.DrawAlpha(d, 0, 0); },
      [](const TBT& s, TBT& d) { s.DrawAlphaMMX(d, 0, 0); },
      [](const TBT& s, TBT& d) { s.DrawAlphaRange(d, 0, 0, 0.5); },
      [](const TBT& s, TBT& d) { s.DrawTransparent(d, 0, 0, 255); },
  };
  // Both directions run before the check. The empty buffer has height 5 but width 0, so a loop
  // guarded by height alone would still visit its rows.
  for (const auto blit : blits) {
    blit(empty, b);
    blit(b, empty);
  }
  EXPECT_EQ(0, empty.ByteCount());
  EXPECT_TRUE(testing::SameBytes(before, b));
}

}  // namespace
}  // namespace tbt
