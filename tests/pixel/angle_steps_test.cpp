// Angles in steps: the sine table, sine and cosine by step and radians to
// steps, with known values and the extremes of their ranges.
#include "pixel/angle_steps.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <limits>

namespace tbt {
namespace {

const auto& T = SineTable;

TEST(SineTable, HoldsTheFirstQuarterInSinglePrecision) {
  EXPECT_EQ(0.0f, T[0]);
  EXPECT_NEAR(0.7071068f, T[128], 1e-7);
  EXPECT_NEAR(0.9999812f, T[255], 1e-7);
  EXPECT_NEAR(0.9621214f, T[211], 1e-7);
  EXPECT_NEAR(0.2667128f, T[44], 1e-7);
  // Extended and double precision give the same single-precision table, so
  // the choice of precision does not show.
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(static_cast<float>(std::sin(i * M_PI / 512)), T[i]) << i;
    if (i > 0) {
      EXPECT_LT(T[i - 1], T[i]) << i;
    }
  }
}

TEST(SinSteps, KnownValues) {
  EXPECT_EQ(0.0f, SinSteps(0));
  EXPECT_EQ(T[128], SinSteps(128));
  EXPECT_EQ(T[255], SinSteps(256));  // 0.9999812, not 1
  EXPECT_EQ(T[254], SinSteps(257));
  EXPECT_EQ(0.0f, SinSteps(511));  // T[0]
  EXPECT_EQ(0.0f, SinSteps(512));
  EXPECT_EQ(-T[255], SinSteps(768));
  EXPECT_EQ(0.0f, SinSteps(1024));
  EXPECT_EQ(T[255], SinSteps(1280));
  EXPECT_EQ(-T[255], SinSteps(-256));
  EXPECT_EQ(T[211], SinSteps(300));
  EXPECT_NEAR(0.9621214f, SinSteps(300), 1e-7);
  EXPECT_EQ(-T[211], SinSteps(-300));
}

TEST(SinSteps, MirrorsTheTableIntoEveryQuarter) {
  for (int32_t s = -4096; s <= 4096; ++s) {
    const int32_t r = std::abs(s) % 1024;
    float magnitude;
    if (r < 256) magnitude = T[r];
    else if (r < 512) magnitude = T[511 - r];
    else if (r < 768) magnitude = T[r - 512];
    else magnitude = T[1023 - r];
    const bool negative = (r >= 512) != (s < 0);
    ASSERT_EQ(negative ? -magnitude : magnitude, SinSteps(s)) << s;
  }
}

TEST(SinSteps, ExtremeStepsAreDefined) {
  // |INT32_MIN| = 2^31: step 0 of a turn, negated.
  EXPECT_EQ(0.0f, SinSteps(INT32_MIN));
  EXPECT_EQ(-SinSteps(INT32_MAX - 300), SinSteps(-(INT32_MAX - 300)));
  EXPECT_EQ(SinSteps(INT32_MAX % 1024), SinSteps(INT32_MAX));
}

TEST(CosSteps, IsTheSineAQuarterLater) {
  EXPECT_EQ(T[255], CosSteps(0));
  EXPECT_NEAR(0.9999812f, CosSteps(0), 1e-7);
  EXPECT_EQ(-T[44], CosSteps(300));
  EXPECT_NEAR(-0.2667128f, CosSteps(300), 1e-7);
  EXPECT_EQ(SinSteps(-44), CosSteps(-300));
  EXPECT_EQ(-T[44], CosSteps(-300));
  for (int32_t s = -2048; s <= 2048; ++s) ASSERT_EQ(SinSteps(s + 256), CosSteps(s)) << s;
  // INT32_MAX + 256 wraps to INT32_MIN + 255, whose magnitude lies 769
  // steps into a turn: entry 254, where 1023 + 256 steps give entry 255.
  EXPECT_EQ(T[254], CosSteps(INT32_MAX));
}

TEST(RadToSteps, KnownValues) {
  EXPECT_EQ(0x4322F983u, std::bit_cast<uint32_t>(kStepsPerRadian));
  EXPECT_EQ(163, RadToSteps(1.0f));
  EXPECT_EQ(81, RadToSteps(0.5f));
  EXPECT_EQ(-163, RadToSteps(-1.0f));
  EXPECT_EQ(256, RadToSteps(static_cast<float>(M_PI / 2)));  // Round(255.9999968)
  EXPECT_EQ(1024, RadToSteps(static_cast<float>(2 * M_PI)));
  EXPECT_EQ(128, RadToSteps(static_cast<float>(M_PI / 4)));
  EXPECT_EQ(0, RadToSteps(0.0f));
}

TEST(RadToSteps, ProductIsExactAndHalvesGoToEven) {
  // K = 10680707 / 2^16, so K * 2^15 = 5340353.5 exactly: to even, 5340354;
  // K * 3 * 2^15 = 16021060.5: to even, 16021060 (not away from zero).
  EXPECT_EQ(5340354, RadToSteps(32768.0f));
  EXPECT_EQ(16021060, RadToSteps(98304.0f));
  EXPECT_EQ(-16021060, RadToSteps(-98304.0f));
}

TEST(RadToSteps, HugeAndNonFiniteAnglesAreDefined) {
  EXPECT_EQ(0, RadToSteps(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(0, RadToSteps(std::numeric_limits<float>::infinity()));
  EXPECT_EQ(0, RadToSteps(-std::numeric_limits<float>::infinity()));
  // Beyond 32 bits the step count is reduced modulo 2^32, which keeps the
  // angle modulo 1024 steps: K * 2^40 = 10680707 * 2^24.
  const int32_t big = RadToSteps(1099511627776.0f);
  EXPECT_EQ(static_cast<int32_t>((uint64_t{10680707} << 24) & 0xFFFFFFFFu), big);
  EXPECT_EQ(0, big % 1024);
}

}  // namespace
}  // namespace tbt
