/*
 * Encodes RGBA pixels as RGB PNG and decodes the result with the test support's own reader,
 * comparing pixel by pixel. The source stride may exceed the row's width, and alpha is dropped.
 * Empty sizes and unwritable paths must raise.
 */
#include "platform/png_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/errors.h"
#include "support/png_file.h"

namespace tbt {
namespace {

// Sizes that cover one pixel, odd widths and rows of padding between the
// source rows; every pixel a different colour, alpha varying too.
TEST(PngWriter, DecodesBackToTheRgbOfEveryPixel) {
  struct Case {
    int32_t width, height;
    size_t stride;
  };
  // The third case has 5 * 4 = 20 bytes of pixels in a stride of 32, so 12 bytes of padding follow
  // each row.
  for (const Case c : {Case{1, 1, 4}, Case{7, 3, 28}, Case{5, 4, 32}, Case{300, 2, 1200}}) {
    // Padding keeps 0xEE, so an encoder that ignored the stride would mix it into the picture.
    std::vector<uint8_t> rgba(c.stride * c.height, 0xEE);
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x) {
        uint8_t* p = &rgba[y * c.stride + x * 4];
        p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y * 3), p[2] = static_cast<uint8_t>(x ^ y);
        p[3] = static_cast<uint8_t>(x + y);
      }
    const testing::PngImage image = testing::DecodePng(EncodePngRgb(c.width, c.height, rgba.data(), c.stride));
    ASSERT_EQ(c.width, image.Width);
    ASSERT_EQ(c.height, image.Height);
    ASSERT_EQ(3, image.Channels);
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x)
        for (int k = 0; k < 3; ++k) ASSERT_EQ(rgba[y * c.stride + x * 4 + k], image.At(x, y)[k]) << x << "," << y;
  }
}

TEST(PngWriter, AnEmptyImageIsRefused) {
  const uint8_t pixel[4] = {};
  EXPECT_THROW(EncodePngRgb(0, 1, pixel, 4), Exception);
  EXPECT_THROW(EncodePngRgb(1, 0, pixel, 4), Exception);
}

TEST(PngWriter, SavesAFileThatOpensAndNamesAFolderItCannotWrite) {
  const auto path = std::filesystem::temp_directory_path() / "tbt_png_writer_test.png";
  // The red pixel has alpha 0 and must still come out as full red: colours are neither blended nor
  // premultiplied.
  const uint8_t pixels[8] = {255, 0, 0, 0, 0, 0, 255, 255};
  SavePngRgb(path.string(), 2, 1, pixels, 8);
  const testing::PngImage image = testing::ReadPngFile(path.string());
  EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 0, 0, 255}), image.Pixels);
  std::filesystem::remove(path);
  try {
    SavePngRgb("/nonexistent-folder/x.png", 2, 1, pixels, 8);
    FAIL() << "no error";
  } catch (const Exception& e) {
    // Position 0 means the message starts with this text; the reason after it is left open.
    EXPECT_EQ(0, std::string(e.what()).find("Cannot create file \"/nonexistent-folder/x.png\""));
  }
}

}  // namespace
}  // namespace tbt
