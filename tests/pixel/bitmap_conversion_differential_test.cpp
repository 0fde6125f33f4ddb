// TBT's conversions from and to the platform's bitmaps against their scalar
// oracles on every instruction set compiled into this build: random sizes
// (every row tail) and bytes, and every 24-bit colour.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "pixel/tzr_bitmap.h"
#include "platform/bitmap.h"
#include "reference/bitmap_reference.h"
#include "support/every_target.h"

namespace tbt {
namespace {

// Every pixel of b equals the oracle applied to its bitmap pixel.
template <class Oracle>
void ExpectLoadedAsOracle(const TBitmap& bmp, const TBT& b, int bytesPerPixel, Oracle oracle) {
  ASSERT_EQ(bmp.Width(), b.Width);
  ASSERT_EQ(bmp.Height(), b.Height);
  for (int32_t r = 0; r < b.Height; ++r) {
    const uint8_t* in = bmp.ScanLine(r);
    for (int32_t i = 0; i < b.Width; ++i) {
      uint8_t want[4];
      oracle(in + bytesPerPixel * i, want);
      ASSERT_EQ(0, std::memcmp(want, b.Bits + static_cast<ptrdiff_t>(r) * b.LineSize + 4 * i, 4))
          << "pixel (" << i << ", " << r << ") of " << b.Width << "x" << b.Height;
    }
  }
}

// Random bytes, with pure red and its neighbours planted often.
void RandomiseBitmap(TBitmap& bmp, std::mt19937& rng) {
  const int bytesPerPixel = bmp.BitsPerPixel() / 8;
  static constexpr uint8_t kNearRed[][3] = {{0, 0, 255}, {1, 0, 255}, {0, 1, 255}, {0, 0, 254}};
  for (int32_t r = 0; r < bmp.Height(); ++r) {
    uint8_t* p = bmp.ScanLine(r);
    for (int32_t i = 0; i < bmp.Width() * bytesPerPixel; ++i) p[i] = static_cast<uint8_t>(rng());
    for (int32_t i = 0; i < bmp.Width(); ++i)
      if (rng() % 3 == 0) std::memcpy(p + bytesPerPixel * i, kNearRed[rng() % 4], 3);
  }
}

TBT_PER_TARGET_SUITE(BitmapConversionDifferential);

TEST_P(BitmapConversionDifferential, RandomBitmapsLoadAndSave) {
  std::mt19937 rng(41);
  for (int round = 0; round < 400 && !HasFatalFailure(); ++round) {
    const bool truecolour = round % 2 == 1;
    TBitmap bmp;
    bmp.SetPixelFormat(truecolour ? PixelFormat::pf32bit : PixelFormat::pf24bit);
    bmp.SetWidth(round < 200 ? round / 2 : static_cast<int>(rng() % 700));
    bmp.SetHeight(1 + static_cast<int>(rng() % 4));
    RandomiseBitmap(bmp, rng);
    TBT b;
    b.LoadFromBitmap(bmp);
    if (truecolour) ExpectLoadedAsOracle(bmp, b, 4, reference::SwapRedBlue);
    else ExpectLoadedAsOracle(bmp, b, 3, reference::PixelFromBgr24);
    // And back: the buffer's pixels become B, G, R, A.
    TBitmap saved;
    b.SaveToBitmap(saved);
    TBT back;
    back.LoadFromBitmap(saved);
    ASSERT_TRUE(b.ByteCount() == 0 || std::memcmp(b.Bits, back.Bits, static_cast<size_t>(b.ByteCount())) == 0);
    ExpectLoadedAsOracle(saved, b, 4, reference::SwapRedBlue);
  }
}

TEST_P(BitmapConversionDifferential, EveryColourFrom24Bits) {
  TBitmap bmp;
  bmp.SetWidth(4096);
  bmp.SetHeight(4096);
  for (uint32_t c = 0; c < (1u << 24); ++c) std::memcpy(bmp.ScanLine(static_cast<int>(c >> 12)) + 3 * (c & 4095), &c, 3);
  TBT b;
  b.LoadFromBitmap(bmp);
  ExpectLoadedAsOracle(bmp, b, 3, reference::PixelFromBgr24);
}

}  // namespace
}  // namespace tbt
