/*
 * Checks three helpers that turn measurements into figures: one writes a decimal, one picks the
 * unit of a pixel rate, and one multiplies pixels by frames per second. The tables sit on rounding
 * edges and limits, where a small change of formula would show.
 */
#include "app/core/number_text.h"

#include <gtest/gtest.h>

namespace tbt {
namespace {

// Rounding twice is visible: 0.12499 becomes 0.1250 and then 0.13, where a single rounding would
// give 0.12. A negative value that rounds to zero loses its sign.
TEST(FormatNum, RoundsToFourDecimalsThenToTheWrittenDigits) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {1.23456, 2, "1.23"},
      {0.125, 2, "0.13"},
      {0.12499, 2, "0.13"},
      {9505.7034, 2, "9505.70"},
      {0.00004, 2, "0.00"},
      {1.23456, 3, "1.235"},
      {1024, 3, "1024.000"},
      {-2.345, 2, "-2.35"},
      {-0.004, 2, "0.00"},
      {2.5, 0, "3"},
      {0.00004, 4, "0.0000"},
      {0.00016, 4, "0.0002"},
      {1.5, 6, "1.500000"},
      {0, 2, "0.00"},
      {123456789.12345, 2, "123456789.12"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, FormatNum(c.value, c.decimals)) << c.value << " " << c.decimals;
}

// Kpix starts between 1126 and 1127, about 1.1 times 1024, and is cut to a whole number: 1126000 /
// 1024 = 1099.6 shows as 1099. Mpix and Gpix keep three rounded decimals.
TEST(PixRateText, EveryBoundary) {
  const struct {
    int64_t rate;
    const char* text;
  } cases[] = {
      {-5, "-5 pix/s"},
      {0, "0 pix/s"},
      {1126, "1126 pix/s"},
      {1127, "1 Kpix/s"},
      {2048, "2 Kpix/s"},
      {1126000, "1099 Kpix/s"},
      {1126001, "1.074 Mpix/s"},
      {104857600, "100.000 Mpix/s"},
      {1073741824, "1024.000 Mpix/s"},
      {1073741825, "1.000 Gpix/s"},
      {2147483647, "2.000 Gpix/s"},
      {int64_t{12} << 30, "12.000 Gpix/s"},  // beyond 32 bits keeps its value
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, PixRateText(c.rate)) << c.rate;
}

// 3 * 0.9 = 2.7 gives 2. A product beyond int64_t must be clamped, because converting such a
// double is undefined in C++.
TEST(FillRate, TruncatesAndSaturates) {
  const struct {
    int64_t pixels;
    double fps;
    int64_t rate;
  } cases[] = {
      {65536, 2.5, 163840}, {3, 0.9, 2}, {0, 1e300, 0}, {1, 1e300, INT64_MAX}, {int64_t{1} << 40, 1e9, INT64_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(c.rate, FillRate(c.pixels, c.fps)) << c.pixels << " " << c.fps;
}

}  // namespace
}  // namespace tbt
