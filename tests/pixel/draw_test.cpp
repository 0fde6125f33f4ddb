// The worked examples and edge cases of Draw, DrawAlphaMax,
// DrawStretched, DrawRotated and Downsample4, and clipping on every side.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "pixel/bands.h"
#include "pixel/tzr_bitmap.h"
#include "reference/draw_reference.h"
#include "support/pixels.h"

namespace tbt {
namespace {

using Px = testing::Pixel;
constexpr auto& At = testing::PixelAt;
constexpr auto& Put = testing::SetPixel;
std::vector<uint8_t> Bytes(const TBT& b) { return std::vector<uint8_t>(b.Bits, b.Bits + b.ByteCount()); }
using testing::View;

// A w x h buffer whose pixels are (code, 0, 0, 255) with code = 1 + x + w*y.
void Numbered(TBT& b, int w, int h) {
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Put(b, x, y, {static_cast<uint8_t>(1 + x + w * y), 0, 0, 255});
}

// A row of pixels given by their R byte (G = B = 0, A = 255).
void Row(TBT& b, std::vector<uint8_t> r) {
  b.SetSize(static_cast<int>(r.size()), 1);
  for (size_t i = 0; i < r.size(); ++i) Put(b, static_cast<int>(i), 0, {r[i], 0, 0, 255});
}
std::vector<uint8_t> RowR(const TBT& b, int y = 0) {
  std::vector<uint8_t> r;
  for (int x = 0; x < b.Width; ++x) r.push_back(At(b, x, y)[0]);
  return r;
}

// ------------------------------------------------------------------ Draw

TEST(Draw, CopiesOnlyTheOverlapOverTheLeftEdge) {
  TBT src, dst;
  Numbered(src, 3, 2);  // codes 1 2 3 / 4 5 6
  dst.SetSize(4, 4);
  dst.Fill(0x11223344u);
  const auto before = Bytes(dst);
  src.Draw(dst, -1, 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      Px want;
      if (x <= 1 && y >= 1 && y <= 2) want = At(src, x + 1, y - 1);
      else std::memcpy(want.data(), before.data() + (y * 4 + x) * 4, 4);
      EXPECT_EQ(want, At(dst, x, y)) << x << "," << y;
    }
  EXPECT_EQ((Px{2, 0, 0, 255}), At(dst, 0, 1));
  EXPECT_EQ((Px{6, 0, 0, 255}), At(dst, 1, 2));
}

TEST(Draw, SameSizeReproducesEveryByteAlphaIncluded) {
  TBT src, dst;
  src.SetSize(9, 7);
  std::mt19937 rng(3);
  for (int64_t i = 0; i < src.ByteCount(); ++i) src.Bits[i] = static_cast<uint8_t>(rng());
  Put(src, 0, 0, {1, 2, 3, 0});  // alpha 0 is copied too
  dst.SetSize(9, 7);
  dst.Fill(0xFFFFFFFFu);
  src.Draw(dst, 0, 0);
  EXPECT_EQ(Bytes(src), Bytes(dst));
}

TEST(Draw, RowsOfEveryLengthAreCopiedCompletely) {
  // 5, 6 and 7 pixels are rows of 20, 24 and 28 bytes, not multiples of 16;
  // longer rows cross every vector width.
  for (int w = 1; w <= 70; ++w) {
    TBT src, dst;
    Numbered(src, w, 3);
    dst.SetSize(w + 2, 3);
    dst.Fill(0xA5A5A5A5u);
    src.Draw(dst, 1, 0);
    for (int y = 0; y < 3; ++y) {
      EXPECT_EQ(0xA5, At(dst, 0, y)[0]) << w;
      for (int x = 0; x < w; ++x) ASSERT_EQ(At(src, x, y), At(dst, x + 1, y)) << "width " << w << " x " << x;
      EXPECT_EQ(0xA5, At(dst, w + 1, y)[0]) << w;
    }
  }
}

TEST(Draw, OntoItselfActsAsACopyTakenBefore) {
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {3, 2}, {-2, -3}}) {
    TBT b, snapshot, want;
    Numbered(b, 11, 9);
    snapshot.Assign(b);
    want.Assign(b);
    snapshot.Draw(want, x, y);
    b.Draw(b, x, y);
    EXPECT_EQ(Bytes(want), Bytes(b)) << x << "," << y;
  }
}

// A band of its own image as the destination: the same as drawing onto a
// band of a copy taken before.
TEST(Draw, OntoABandOfItselfActsAsACopyTakenBefore) {
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {3, 2}, {-2, -3}}) {
    TBT b, snapshot, want;
    Numbered(b, 11, 9);
    snapshot.Assign(b);
    want.Assign(b);
    const Band rows{2, 7};
    snapshot.Draw(BandOf(want, rows), x, y - rows.Top);
    b.Draw(BandOf(b, rows), x, y - rows.Top);
    EXPECT_EQ(Bytes(want), Bytes(b)) << x << "," << y;
  }
}

// ----------------------------------------------------- clipping, every side

// Every drawing routine that follows the shared clipping rule, with
// its per-pixel oracle.
struct ClippedBlit {
  void (*draw)(const TBT&, TBT&, int, int);
  void (*pixel)(const uint8_t*, uint8_t*);
};
const ClippedBlit kClippedBlits[] = {
    {[](const TBT& s, TBT& d, int x, int y) { s.Draw(d, x, y); }, reference::CopyPixel},
    {[](const TBT& s, TBT& d, int x, int y) { s.DrawAlphaMax(d, x, y); }, reference::AlphaMaxPixel},
    // W, H equal to the source's size: a plain copy, same clipping.
    {[](const TBT& s, TBT& d, int x, int y) { s.DrawStretched(d, x, y, s.Width, s.Height, TBT::kNoKey); },
     reference::CopyPixel},
};

TEST(Clipping, NothingIsDrawnOutsideOnAnySide) {
  for (const ClippedBlit& blit : kClippedBlits) {
    TBT src, dst;
    Numbered(src, 5, 4);
    dst.SetSize(8, 6);
    dst.Fill(0x01020304u);
    const auto before = Bytes(dst);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {8, 0}, {0, 6}, {-5, 0}, {0, -4}, {100, 100}, {-100, -100}, {INT32_MAX, 0}, {INT32_MIN, INT32_MIN}}) {
      blit.draw(src, dst, x, y);
      EXPECT_EQ(before, Bytes(dst)) << x << "," << y;
    }
  }
}

TEST(Clipping, EverySideCutsExactlyTheOverlap) {
  for (const ClippedBlit& blit : kClippedBlits) {
    for (int x = -6; x <= 9; ++x)
      for (int y = -5; y <= 7; ++y) {
        TBT src, dst;
        Numbered(src, 5, 4);
        dst.SetSize(8, 6);
        dst.Fill(0x01020304u);
        std::vector<uint8_t> want = Bytes(dst);
        reference::Image w{8, 6, want.data()};
        reference::Blit(View(src), w, x, y, blit.pixel);
        blit.draw(src, dst, x, y);
        ASSERT_EQ(want, Bytes(dst)) << x << "," << y;
      }
  }
  // X = -(sw - 1): exactly the source's last column into column 0.
  TBT src, dst;
  Numbered(src, 5, 4);
  dst.SetSize(8, 6);
  src.Draw(dst, -4, 0);
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(At(src, 4, y), At(dst, 0, y));
    EXPECT_EQ((Px{0, 0, 0, 0}), At(dst, 1, y));
  }
}

TEST(Clipping, EmptyBuffersDrawNothing) {
  TBT empty, full;
  empty.SetSize(0, 5);
  full.SetSize(4, 4);
  full.Fill(7);
  const auto before = Bytes(full);
  for (const ClippedBlit& blit : kClippedBlits) {
    blit.draw(empty, full, 0, 0);
    blit.draw(full, empty, 0, 0);
  }
  full.DrawRotated(empty, 0, 0, 0, 0, 0.5);
  empty.DrawRotated(full, 2, 2, 0, 0, 0.5);
  empty.DrawStretched(full, 0, 0, 4, 4, TBT::kNoKey);
  full.DrawStretched(empty, 0, 0, 4, 4, TBT::kNoKey);
  EXPECT_EQ(before, Bytes(full));
}

// ---------------------------------------------------------- DrawAlphaMax

Px AlphaMaxOne(Px s, Px d) {
  TBT src, dst;
  src.SetSize(1, 1);
  dst.SetSize(1, 1);
  Put(src, 0, 0, s);
  Put(dst, 0, 0, d);
  src.DrawAlphaMax(dst, 0, 0);
  return At(dst, 0, 0);
}

TEST(DrawAlphaMax, BlendsTheColoursAndKeepsTheLargerAlpha) {
  EXPECT_EQ((Px{104, 59, 39, 199}), AlphaMaxOne({200, 100, 50, 128}, {10, 20, 30, 200}));
  EXPECT_EQ((Px{100, 50, 25, 128}), AlphaMaxOne({200, 100, 50, 128}, {0, 0, 0, 0}));
  // 254 from the scaled destination, 255 from the source.
  EXPECT_EQ(255, AlphaMaxOne({1, 2, 3, 255}, {9, 9, 9, 255})[3]);
  EXPECT_EQ((Px{9, 8, 7, 6}), AlphaMaxOne({200, 100, 50, 0}, {9, 8, 7, 6}));
  // The scaled destination alpha wins when it is larger.
  EXPECT_EQ(199, AlphaMaxOne({0, 0, 0, 10}, {0, 0, 0, 200})[3]);
}

// --------------------------------------------------------- DrawStretched

TEST(DrawStretched, EnlargesReducesClipsAndSkipsTheKey) {
  {  // 2 x 2 [1 2 / 3 4] to 4 x 4 in a 5 x 5 destination.
    TBT src, dst;
    Numbered(src, 2, 2);
    dst.SetSize(5, 5);
    src.DrawStretched(dst, 0, 0, 4, 4, TBT::kNoKey);
    EXPECT_EQ((std::vector<uint8_t>{1, 1, 2, 2, 0}), RowR(dst, 0));
    EXPECT_EQ((std::vector<uint8_t>{1, 1, 2, 2, 0}), RowR(dst, 1));
    EXPECT_EQ((std::vector<uint8_t>{3, 3, 4, 4, 0}), RowR(dst, 2));
    EXPECT_EQ((std::vector<uint8_t>{3, 3, 4, 4, 0}), RowR(dst, 3));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 0}), RowR(dst, 4));
    EXPECT_EQ(0, At(dst, 4, 0)[3]);
  }
  {  // 5 x 1 reduced to 2: [10 13], the third pixel untouched.
    TBT src, dst;
    Row(src, {10, 11, 12, 13, 14});
    Row(dst, {0, 0, 99});
    src.DrawStretched(dst, 0, 0, 2, 1, TBT::kNoKey);
    EXPECT_EQ((std::vector<uint8_t>{10, 13, 99}), RowR(dst));
  }
  {  // 4 x 1 at X = -3, W = 8 into 6 x 1: sx0 = 1, vw = 5, spanX = 2.
    TBT src, dst;
    Row(src, {10, 11, 12, 13});
    Row(dst, {0, 0, 0, 0, 0, 99});
    src.DrawStretched(dst, -3, 0, 8, 1, TBT::kNoKey);
    EXPECT_EQ((std::vector<uint8_t>{11, 11, 11, 12, 12, 99}), RowR(dst));
  }
  {  // Key 0: black opaque and black with alpha 7 are keyed, grey is not.
    TBT src, dst;
    src.SetSize(3, 1);
    Put(src, 0, 0, {0, 0, 0, 255});
    Put(src, 1, 0, {9, 9, 9, 255});
    Put(src, 2, 0, {0, 0, 0, 7});
    dst.SetSize(6, 1);
    dst.Fill(0x05050505u);
    src.DrawStretched(dst, 0, 0, 6, 1, 0);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(x == 2 || x == 3 ? (Px{9, 9, 9, 255}) : (Px{5, 5, 5, 5}), At(dst, x, 0)) << x;
  }
}

TEST(DrawStretched, SourceSizeIsAPlainCopy) {
  TBT src, dst;
  src.SetSize(13, 7);
  std::mt19937 rng(5);
  for (int64_t i = 0; i < src.ByteCount(); ++i) src.Bits[i] = static_cast<uint8_t>(rng());
  dst.SetSize(13, 7);
  src.DrawStretched(dst, 0, 0, 13, 7, TBT::kNoKey);
  EXPECT_EQ(Bytes(src), Bytes(dst));
}

TEST(DrawStretched, KeyUsesTheLowBitsAndMinusOneKeysNothing) {
  TBT src;
  src.SetSize(2, 1);
  Put(src, 0, 0, {255, 255, 255, 0});    // white, alpha 0
  Put(src, 1, 0, {255, 255, 254, 255});  // almost white
  for (const uint32_t key : {0x00FFFFFFu, 0x7FFFFFFFu}) {
    TBT dst;
    dst.SetSize(2, 1);
    dst.Fill(0x01010101u);
    src.DrawStretched(dst, 0, 0, 2, 1, key);
    EXPECT_EQ((Px{1, 1, 1, 1}), At(dst, 0, 0)) << key;
    EXPECT_EQ((Px{255, 255, 254, 255}), At(dst, 1, 0)) << key;
  }
  TBT dst;
  dst.SetSize(2, 1);
  src.DrawStretched(dst, 0, 0, 2, 1, static_cast<uint32_t>(-1));
  EXPECT_EQ(Bytes(src), Bytes(dst));
}

TEST(DrawStretched, EmptyTargetRectangleDrawsNothing) {
  TBT src, dst;
  Numbered(src, 3, 3);
  dst.SetSize(4, 4);
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{0, 4}, {4, 0}, {-1, 4}, {4, -3}, {INT32_MIN, 2}})
    src.DrawStretched(dst, 0, 0, w, h, TBT::kNoKey);
  EXPECT_EQ(std::vector<uint8_t>(64, 0), Bytes(dst));
  // Wholly outside on each side.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{4, 0}, {0, 4}, {-6, 0}, {0, -6}})
    src.DrawStretched(dst, x, y, 6, 6, TBT::kNoKey);
  EXPECT_EQ(std::vector<uint8_t>(64, 0), Bytes(dst));
}

TEST(DrawStretched, RectangleOverEveryEdgeFillsTheDestination) {
  TBT src, dst;
  Numbered(src, 3, 3);
  dst.SetSize(6, 5);
  src.DrawStretched(dst, -4, -3, 14, 12, TBT::kNoKey);
  std::vector<uint8_t> want(dst.ByteCount(), 0);
  reference::Image w{6, 5, want.data()};
  reference::Stretched(View(src), w, -4, -3, 14, 12, TBT::kNoKey);
  EXPECT_EQ(want, Bytes(dst));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(255, At(dst, x, y)[3]) << x << "," << y;
}

// Decided here: onto a destination narrower than W - 1 (or lower than
// H - 1) the span never reaches past the source: every read stays inside
// sx0 .. sw - 1 and sy0 .. sh - 1. The sources are sized exactly, so a
// sanitised build would also catch any stray read; the oracle checks every
// index and draws the same pixels.
TEST(DrawStretched, NarrowDestinationsNeverReadOutsideTheSource) {
  int checked = 0;
  for (int sw = 1; sw <= 9; ++sw)
    for (int W = 1; W <= 20; ++W)
      for (int dw = 1; dw <= W + 1; ++dw)
        for (int X = -W; X <= dw; ++X) {
          TBT src, dst;
          Numbered(src, sw, 2);
          dst.SetSize(dw, 3);
          dst.Fill(0x00AA00AAu);
          std::vector<uint8_t> want = Bytes(dst);
          reference::Image w{dw, 3, want.data()};
          reference::Stretched(View(src), w, X, -1, W, 4, TBT::kNoKey);
          if (HasFailure()) return;
          src.DrawStretched(dst, X, -1, W, 4, TBT::kNoKey);
          ASSERT_EQ(want, Bytes(dst)) << "sw " << sw << " W " << W << " dw " << dw << " X " << X;
          ++checked;
        }
  // Rows: the same for a destination lower than H - 1.
  for (int sh = 1; sh <= 7; ++sh)
    for (int H = 1; H <= 15; ++H)
      for (int dh = 1; dh <= H + 1; ++dh)
        for (int Y = -H; Y <= dh; ++Y) {
          TBT src, dst;
          Numbered(src, 2, sh);
          dst.SetSize(3, dh);
          std::vector<uint8_t> want = Bytes(dst);
          reference::Image w{3, dh, want.data()};
          reference::Stretched(View(src), w, 0, Y, 3, H, TBT::kNoKey);
          if (HasFailure()) return;
          src.DrawStretched(dst, 0, Y, 3, H, TBT::kNoKey);
          ASSERT_EQ(want, Bytes(dst)) << "sh " << sh << " H " << H << " dh " << dh << " Y " << Y;
          ++checked;
        }
  EXPECT_GT(checked, 10000);
}

// The library clamps the first source column and the span into the source;
// the oracle does not, and fails on any read outside the source. Rectangles
// of up to INT32_MAX pixels hanging over the left edge of small destinations,
// from sources up to a million pixels wide whose pixels are their own
// indices: the drawn pixels match the oracle's, so the clamps change
// nothing at any scale.
TEST(DrawStretched, HugeRectanglesMatchTheUnclampedClosedForms) {
  std::vector<TBT> sources(6);
  const int32_t widths[] = {1, 2, 3, 40, 5000, 1 << 20};
  for (size_t k = 0; k < sources.size(); ++k) {
    sources[k].SetSize(widths[k], 1);
    auto* pixels = reinterpret_cast<uint32_t*>(sources[k].Bits);
    for (int32_t i = 0; i < widths[k]; ++i) pixels[i] = static_cast<uint32_t>(i);
  }
  std::mt19937_64 rng(8);
  for (int i = 0; i < 100000; ++i) {
    const TBT& src = sources[rng() % sources.size()];
    const int64_t W = 1 + rng() % (i % 2 ? INT32_MAX : 5000);
    const int64_t dw = 1 + rng() % std::min<int64_t>(W + 2, 64);
    const int64_t X = -static_cast<int64_t>(rng() % (W + 1)) + static_cast<int64_t>(rng() % 3);
    TBT dst;
    dst.SetSize(static_cast<int32_t>(dw), 1);
    dst.Fill(0xFFFFFFFFu);
    std::vector<uint8_t> want = Bytes(dst);
    reference::Image w{dst.Width, 1, want.data()};
    reference::Stretched(View(src), w, static_cast<int32_t>(X), 0, static_cast<int32_t>(W), 1, TBT::kNoKey);
    src.DrawStretched(dst, static_cast<int32_t>(X), 0, static_cast<int32_t>(W), 1, TBT::kNoKey);
    ASSERT_EQ(want, Bytes(dst)) << "sw " << src.Width << " W " << W << " dw " << dw << " X " << X;
  }
}

// ----------------------------------------------------------- DrawRotated

TEST(DrawRotated, AtAngleZeroPutsTheCentreOnTheGivenPoint) {
  TBT src, dst;
  src.SetSize(3, 2);
  const uint8_t r[6] = {10, 20, 30, 40, 50, 60};
  for (int i = 0; i < 6; ++i) Put(src, i % 3, i / 3, {r[i], 0, 0, 255});
  dst.SetSize(6, 6);
  src.DrawRotated(dst, 3, 3, 1, 1, 0.0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      Px want{0, 0, 0, 0};
      if (y == 2 && x >= 2 && x <= 4) want = {static_cast<uint8_t>(9 + 10 * (x - 2)), 0, 0, 255};
      if (y == 3 && x >= 2 && x <= 4) want = {static_cast<uint8_t>(39 + 10 * (x - 2)), 0, 0, 255};
      EXPECT_EQ(want, At(dst, x, y)) << x << "," << y;
    }
}

TEST(DrawRotated, AngleZeroAboutTheOriginBlendsInPlace) {
  std::mt19937 rng(11);
  TBT src;
  src.SetSize(17, 9);
  for (int64_t i = 0; i < src.ByteCount(); ++i) src.Bits[i] = static_cast<uint8_t>(rng());
  for (int i = 0; i < 20; ++i) src.Bits[4 * (rng() % (17 * 9)) + 3] = 0;
  for (const auto& [X, Y] : std::vector<std::pair<int, int>>{{2, 3}, {-4, -2}, {0, 0}}) {
    TBT dst;
    dst.SetSize(30, 20);
    for (int64_t i = 0; i < dst.ByteCount(); ++i) dst.Bits[i] = static_cast<uint8_t>(rng());
    std::vector<uint8_t> want = Bytes(dst);
    reference::Image w{30, 20, want.data()};
    reference::Blit(View(src), w, X, Y, [](const uint8_t* s, uint8_t* d) {
      const uint32_t a = s[3];
      if (a == 0) return;
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(((s[c] * a) >> 8) + ((d[c] * (255 - a)) >> 8));
      if (a >= d[3]) d[3] = static_cast<uint8_t>(a);
    });
    const auto before = Bytes(dst);
    src.DrawRotated(dst, X, Y, 0, 0, 0.0);
    EXPECT_EQ(want, Bytes(dst)) << X << "," << Y;
    for (int64_t p = 0; p < 30 * 20; ++p) EXPECT_GE(dst.Bits[4 * p + 3], before[4 * p + 3]);
  }
}

TEST(DrawRotated, LastColumnOfTheBoxIsNotVisited) {
  // The image reaches past the right edge: the box ends at dw - 1 and that
  // column is not drawn, while every column before it is.
  TBT src, dst;
  src.SetSize(8, 3);
  src.Fill(0xFF808080u);
  dst.SetSize(6, 5);
  src.DrawRotated(dst, 2, 1, 0, 0, 0.0);
  for (int y = 1; y <= 3; ++y) {
    for (int x = 2; x <= 4; ++x) EXPECT_EQ(255, At(dst, x, y)[3]) << x << "," << y;
    EXPECT_EQ((Px{0, 0, 0, 0}), At(dst, 5, y)) << y;
  }
}

TEST(DrawRotated, QuarterAndHalfTurnLoseTheFirstRowAndColumn) {
  TBT src;
  src.SetSize(3, 2);
  const uint8_t r[6] = {10, 20, 30, 40, 50, 60};
  for (int i = 0; i < 6; ++i) Put(src, i % 3, i / 3, {r[i], 0, 0, 255});
  {  // t = 256: source x runs down, source y to the left; row 0 falls on
     // column 3, the box's last, and is not drawn.
    TBT dst;
    dst.SetSize(8, 8);
    src.DrawRotated(dst, 3, 3, 0, 0, M_PI / 2);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        Px want{0, 0, 0, 0};
        if (x == 2 && y >= 3 && y <= 5) want = {static_cast<uint8_t>((r[3 + y - 3] * 255) >> 8), 0, 0, 255};
        EXPECT_EQ(want, At(dst, x, y)) << x << "," << y;
      }
  }
  {  // t = 512: the source's first column is the box's last and is lost.
    TBT dst;
    dst.SetSize(8, 8);
    src.DrawRotated(dst, 4, 4, 0, 0, M_PI);
    std::vector<uint8_t> want(dst.ByteCount(), 0);
    reference::Image w{8, 8, want.data()};
    reference::Rotated(View(src), w, 4, 4, 0, 0, M_PI);
    EXPECT_EQ(want, Bytes(dst));
    for (int y = 0; y < 8; ++y) EXPECT_EQ(0, At(dst, 4, y)[3]) << y;  // column of source x = 0
    int drawn = 0;
    for (int64_t p = 0; p < 64; ++p) drawn += dst.Bits[4 * p + 3] != 0;
    EXPECT_EQ(4, drawn);  // columns 1 and 2 of both rows
  }
}

TEST(DrawRotated, AlphaZeroNeverChangesAndAlphaNeverDrops) {
  TBT src, dst;
  src.SetSize(20, 20);
  src.Fill(0x00FFFFFFu);  // white, alpha 0
  dst.SetSize(30, 30);
  dst.Fill(0x80102030u);
  const auto before = Bytes(dst);
  for (double a = -7; a < 7; a += 0.37) src.DrawRotated(dst, 15, 15, 10, 10, a);
  EXPECT_EQ(before, Bytes(dst));
  src.Fill(0x10FFFFFFu);  // alpha 16, below the destination's 128
  for (double a = -7; a < 7; a += 0.37) src.DrawRotated(dst, 15, 15, 10, 10, a);
  for (int64_t p = 0; p < 900; ++p) EXPECT_EQ(0x80, dst.Bits[4 * p + 3]);
}

TEST(DrawRotated, MatchesTheStepByStepOracleAtManyAnglesAndPlaces) {
  std::mt19937 rng(21);
  for (int round = 0; round < 300; ++round) {
    const int sw = 1 + rng() % 40, sh = 1 + rng() % 40, dw = 1 + rng() % 60, dh = 1 + rng() % 60;
    TBT src, dst;
    src.SetSize(sw, sh);
    dst.SetSize(dw, dh);
    for (int64_t i = 0; i < src.ByteCount(); ++i) src.Bits[i] = static_cast<uint8_t>(rng());
    for (int64_t i = 0; i < dst.ByteCount(); ++i) dst.Bits[i] = static_cast<uint8_t>(rng());
    const int X = static_cast<int>(rng() % (dw + 40)) - 20, Y = static_cast<int>(rng() % (dh + 40)) - 20;
    const int CX = static_cast<int>(rng() % (sw + 1)), CY = static_cast<int>(rng() % (sh + 1));
    const double angle = (static_cast<double>(rng()) / rng.max() - 0.5) * 30;
    std::vector<uint8_t> want = Bytes(dst);
    reference::Image w{dw, dh, want.data()};
    reference::Rotated(View(src), w, X, Y, CX, CY, angle);
    src.DrawRotated(dst, X, Y, CX, CY, angle);
    ASSERT_EQ(want, Bytes(dst)) << round << " angle " << angle;
  }
}

TEST(DrawRotated, NonFiniteAngleDrawsNothing) {
  TBT src, dst;
  src.SetSize(4, 4);
  src.Fill(0xFFFFFFFFu);
  dst.SetSize(8, 8);
  dst.Fill(0x01020304u);
  const auto before = Bytes(dst);
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (const double angle : {std::nan(""), kInf, -kInf}) {
    src.DrawRotated(dst, 4, 4, 2, 2, angle);
    EXPECT_EQ(before, Bytes(dst)) << angle;
  }
}

// A finite angle beyond single precision, and corners far outside the
// destination, draw what the step-by-step oracle draws.
TEST(DrawRotated, ExtremeAnglesAndPlacesMatchTheStepByStepOracle) {
  TBT src;
  src.SetSize(4, 4);
  src.Fill(0xFFFFFFFFu);
  struct Case {
    int32_t X, Y, CX, CY;
    double angle;
  };
  for (const Case c : {Case{4, 4, 2, 2, 1e300}, Case{4, 4, 2, 2, -1e300},
                       Case{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, 1.0}}) {
    TBT dst;
    dst.SetSize(8, 8);
    dst.Fill(0x01020304u);
    std::vector<uint8_t> want = Bytes(dst);
    reference::Image w{8, 8, want.data()};
    reference::Rotated(View(src), w, c.X, c.Y, c.CX, c.CY, c.angle);
    src.DrawRotated(dst, c.X, c.Y, c.CX, c.CY, c.angle);
    EXPECT_EQ(want, Bytes(dst)) << c.angle;
  }
}

// ----------------------------------------------------------- Downsample4

TEST(Downsample4, AveragesEachBlockOfSixteen) {
  TBT src, out;
  src.SetSize(4, 4);
  for (int i = 0; i < 16; ++i) Put(src, i % 4, i / 4, {static_cast<uint8_t>(16 * i), 255, 255, 255});
  out.Compressed = false;
  out.Downsample4(src);
  ASSERT_EQ(1, out.Width);
  ASSERT_EQ(1, out.Height);
  EXPECT_EQ(4, out.LineSize);
  EXPECT_EQ((Px{120, 255, 255, 255}), At(out, 0, 0));
  EXPECT_FALSE(out.Compressed);
}

TEST(Downsample4, IgnoresTheRaggedEdgeAndReusesTheBuffer) {
  TBT src, out;
  Numbered(src, 7, 9);
  out.Downsample4(src);
  ASSERT_EQ(1, out.Width);
  ASSERT_EQ(2, out.Height);
  // Block (0..3, 4..7): codes 1 + x + 7y.
  uint32_t sum = 0;
  for (int y = 4; y < 8; ++y)
    for (int x = 0; x < 4; ++x) sum += 1 + x + 7 * y;
  EXPECT_EQ((Px{static_cast<uint8_t>(sum >> 4), 0, 0, 255}), At(out, 0, 1));
  uint8_t* memory = out.Bits;
  Put(out, 0, 0, {1, 1, 1, 1});
  Numbered(src, 6, 10);  // same size div 4
  out.Downsample4(src);
  EXPECT_EQ(memory, out.Bits);
}

TEST(Downsample4, SmallSourcesGiveAnEmptyResult) {
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{3, 9}, {9, 3}, {0, 0}, {3, 3}}) {
    TBT src, out;
    src.SetSize(w, h);
    out.SetSize(2, 2);
    out.Downsample4(src);
    EXPECT_EQ(w / 4, out.Width);
    EXPECT_EQ(h / 4, out.Height);
    EXPECT_EQ(0, out.ByteCount());
    EXPECT_EQ(nullptr, out.Bits);
  }
}

TEST(Downsample4, OfItself) {
  TBT b, want;
  Numbered(b, 9, 8);
  want.Downsample4(b);
  b.Downsample4(b);
  ASSERT_EQ(2, b.Width);
  ASSERT_EQ(2, b.Height);
  EXPECT_EQ(Bytes(want), Bytes(b));
}

}  // namespace
}  // namespace tbt
