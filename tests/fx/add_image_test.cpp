// Byte-wise image addition, wrapping and saturating, clipped like a blit.
#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

#include "fx/tzr_fx.h"
#include "pixel_helpers.h"

namespace tbt {
namespace {

using testing::Pixel;
using testing::PixelAt;

TEST(AddImage, SaturatesOrWrapsEveryByteAlphaIncluded) {
  TBT source, saturated, wrapped;
  source.SetSize(2, 1);
  testing::SetPixel(source, 0, 0, {100, 20, 255, 255});
  testing::SetPixel(source, 1, 0, {0, 1, 255, 9});
  saturated.SetSize(2, 1);
  testing::SetPixel(saturated, 0, 0, {200, 10, 0, 255});
  testing::SetPixel(saturated, 1, 0, {255, 255, 7, 0});
  wrapped.Assign(saturated);
  TBTFX::AddImageSaturated(saturated, source, 0, 0);
  TBTFX::AddImage(wrapped, source, 0, 0, true);
  // 100 + 200 = 300 stops at 255, in alpha as in the colours.
  EXPECT_EQ((Pixel{255, 30, 255, 255}), PixelAt(saturated, 0, 0));
  EXPECT_EQ((Pixel{255, 255, 255, 9}), PixelAt(saturated, 1, 0));
  // The same sums modulo 256: 300 leaves 44 and the alpha's 510 leaves 254; in the next pixel 256
  // leaves 0 and 262 leaves 6.
  EXPECT_EQ((Pixel{44, 30, 255, 254}), PixelAt(wrapped, 0, 0));
  EXPECT_EQ((Pixel{255, 0, 6, 9}), PixelAt(wrapped, 1, 0));

  TBT viaFlag;
  viaFlag.SetSize(2, 1);
  testing::SetPixel(viaFlag, 0, 0, {200, 10, 0, 255});
  testing::SetPixel(viaFlag, 1, 0, {255, 255, 7, 0});
  // The last argument chooses wrapping; false must give the same bytes as AddImageSaturated.
  TBTFX::AddImage(viaFlag, source, 0, 0, false);
  EXPECT_TRUE(testing::SameBytes(saturated, viaFlag));
}

TEST(AddImage, AddsOnlyTheOverlap) {
  TBT source, dest;
  source.SetSize(32, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 32; ++x) testing::SetPixel(source, x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 1, 1});
  testing::FillImage(dest, 16, 2, {100, 100, 100, 100});
  // At x = -24 the source's columns 24 to 31 land on columns 0 to 7, hence 100 + 24 + x below. At
  // y = 1 only its row 0 lands inside, which adds 0 to the second value.
  TBTFX::AddImage(dest, source, -24, 1, true);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool added = y == 1 && x < 8;
      const Pixel want = added ? Pixel{static_cast<uint8_t>(124 + x), 100, 101, 101} : Pixel{100, 100, 100, 100};
      EXPECT_EQ(want, PixelAt(dest, x, y)) << x << "," << y;
    }
}

TEST(AddImage, SourceEntirelyOutsideChangesNothing) {
  TBT source, dest, original;
  testing::FillImage(source, 4, 3, {9, 9, 9, 9});
  testing::FillImage(original, 5, 5, {1, 2, 3, 4});
  // The first four offsets are the nearest without overlap, such as x = -4 for a source 4 wide; at
  // INT32_MAX, x plus the width no longer fits 32 bits.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{5, 0}, {0, 5}, {-4, 0}, {0, -3}, {INT32_MAX, 0}, {INT32_MIN, INT32_MIN}}) {
    dest.Assign(original);
    TBTFX::AddImage(dest, source, x, y, true);
    TBTFX::AddImageSaturated(dest, source, x, y);
    EXPECT_TRUE(testing::SameBytes(original, dest)) << x << "," << y;
  }
}

}  // namespace
}  // namespace tbt
