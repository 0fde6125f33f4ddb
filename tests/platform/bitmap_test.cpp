/*
 * Checks the in-memory bitmap: row order and padding, what survives a resize or format change, and
 * saving to a BMP file and loading it back. Pixels are written and read through ScanLine, which
 * counts rows from the top although memory holds them bottom-up.
 */
#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/errors.h"

namespace tbt {
namespace {

TEST(TBitmap, RowsAreBottomUpAndPaddedToFourBytes) {
  TBitmap b;
  b.SetPixelFormat(PixelFormat::pf24bit);
  b.SetWidth(5);
  b.SetHeight(3);
  EXPECT_EQ(16, b.RowBytes());
  EXPECT_EQ(b.Bits() + 2 * 16, b.ScanLine(0));  // top row is the last in memory
  EXPECT_EQ(b.Bits(), b.ScanLine(2));
  EXPECT_THROW(b.ScanLine(3), EListError);
  EXPECT_THROW(b.ScanLine(-1), EListError);
}

// Growing the height moves the top row in memory, and growing the width lengthens a row from 8 to
// 12 bytes, so old pixels must be moved to keep their coordinates.
TEST(TBitmap, ResizingKeepsTheOverlapAndConvertingKeepsColours) {
  TBitmap b;
  b.SetPixelFormat(PixelFormat::pf24bit);
  b.SetWidth(2);
  b.SetHeight(2);
  b.ScanLine(0)[3] = 11;  // pixel (1, 0): blue 11, green 12, red 13
  b.ScanLine(0)[4] = 12;
  b.ScanLine(0)[5] = 13;
  b.SetHeight(3);
  b.SetWidth(3);
  EXPECT_EQ(13, b.ScanLine(0)[5]);
  EXPECT_EQ(0, b.ScanLine(2)[0]);
  b.SetPixelFormat(PixelFormat::pf32bit);
  // Pixel 1 now starts at byte 4, not 3.
  const uint8_t* p = b.ScanLine(0) + 4;
  EXPECT_EQ(11, p[0]);
  EXPECT_EQ(12, p[1]);
  EXPECT_EQ(13, p[2]);
  EXPECT_EQ(0, p[3]);  // a new fourth byte is 0
}

TEST(TBitmap, BmpFileRoundTripForEveryFormat) {
  const auto path = (std::filesystem::temp_directory_path() / "tbt_bitmap_test.bmp").string();
  for (const PixelFormat f : {PixelFormat::pf8bit, PixelFormat::pf24bit, PixelFormat::pf32bit}) {
    TBitmap b;
    b.SetPixelFormat(f);
    b.SetWidth(3);
    b.SetHeight(2);
    for (int r = 0; r < 2; ++r)
      for (int i = 0; i < b.RowBytes(); ++i) b.ScanLine(r)[i] = static_cast<uint8_t>(r * 50 + i * 7 + 1);
    b.SaveToFile(path);
    TBitmap back;
    back.LoadFromFile(path);
    ASSERT_EQ(f, back.GetPixelFormat());
    ASSERT_EQ(3, back.Width());
    ASSERT_EQ(2, back.Height());
    // Compares pixel bytes without the row padding: 3 of 4 bytes at 8 bits, 9 of 12 at 24.
    for (int r = 0; r < 2; ++r)
      for (int i = 0; i < (b.BitsPerPixel() / 8) * 3; ++i) EXPECT_EQ(b.ScanLine(r)[i], back.ScanLine(r)[i]);
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace tbt
