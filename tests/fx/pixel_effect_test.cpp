// The per-pixel effects: noise through the shared generator, grey and
// brightness scaling.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "fx/tzr_fx.h"
#include "pixel_helpers.h"
#include "platform/random.h"
#include "seeded_draws.h"

namespace tbt {
namespace {

using testing::Pixel;
using testing::DrawsAfterSeed;
using testing::PixelAt;
using testing::SeedGiving;

// Both examples offset each colour by its draw minus half the amount, here 8, then clamp to
// 0..255; alpha keeps its 9.
TEST(AddNoise, WorkedExamples) {
  TBT b;
  testing::FillImage(b, 1, 1, {100, 2, 250, 9});
  // A draw of 3 gives 3 - 8 = -5 for all three channels: 100 becomes 95, 250 becomes 245, and 2 -
  // 5 is clamped to 0.
  SeedGiving(16, {3});
  TBTFX::AddNoise(b, 16, true);
  EXPECT_EQ((Pixel{95, 0, 245, 9}), PixelAt(b, 0, 0));

  // The effect works in place, so the pixel must be set again before the second example.
  testing::FillImage(b, 1, 1, {100, 2, 250, 9});
  // The offsets are +7, -8 and 0: blue 257 is clamped to 255, green -6 to 0, and red stays 100.
  SeedGiving(16, {15, 0, 8});  // for B, G, R
  TBTFX::AddNoise(b, 16, false);
  EXPECT_EQ((Pixel{100, 0, 255, 9}), PixelAt(b, 0, 0));
}

// Row by row, one draw per pixel for all three channels, or three in the
// order B, G, R; no draw more; alpha untouched.
TEST(AddNoise, DrawsInPixelOrderAndChannelOrderBGR) {
  constexpr int32_t kAmount = 41, kHalf = 20;
  // This engine only fills the image; it is separate from the shared generator, whose draws are
  // counted below.
  std::mt19937 rng(3);
  TBT original;
  testing::RandomImage(original, 5, 3, rng);
  for (const bool mono : {true, false}) {
    SCOPED_TRACE(mono ? "monochrome" : "colour");
    const size_t perPixel = mono ? 1 : 3;
    // One draw more than the 15 pixels need: the extra one is what the generator must give next if
    // the effect took exactly its share.
    const std::vector<int32_t> draws = DrawsAfterSeed(99, kAmount, 15 * perPixel + 1);
    TBT b;
    b.Assign(original);
    TBTFX::AddNoise(b, kAmount, mono);
    EXPECT_EQ(draws.back(), Random(kAmount)) << "the effect took a different number of draws";
    for (int p = 0; p < 15; ++p) {
      const Pixel in = PixelAt(original, p % 5, p / 5);
      Pixel want = in;
      for (int c : {2, 1, 0}) {
        // Pixels hold R, G, B, A, so 2 - c turns channel 2 (blue) into the first draw of its
        // triple and channel 0 (red) into the third.
        const int32_t draw = mono ? draws[p] : draws[3 * p + (2 - c)];
        want[c] = static_cast<uint8_t>(std::clamp(in[c] + draw - kHalf, 0, 255));
      }
      EXPECT_EQ(want, PixelAt(b, p % 5, p / 5)) << "pixel " << p;
    }
  }
}

// Amount 1 draws only zeros. Amounts of 0 and below are outside the
// supported range and leave the buffer and the generator alone.
TEST(AddNoise, AmountsBelowTwoChangeNothing) {
  std::mt19937 rng(4);
  TBT original;
  testing::RandomImage(original, 7, 2, rng);
  for (const int32_t amount : {1, 0, -1, -56, INT32_MIN})
    for (const bool mono : {true, false}) {
      SCOPED_TRACE(amount);
      // Reseeds on each pass, so the check below does not depend on earlier amounts.
      const std::vector<int32_t> next = DrawsAfterSeed(5, 1000, 1);
      TBT b;
      b.Assign(original);
      TBTFX::AddNoise(b, amount, mono);
      EXPECT_TRUE(testing::SameBytes(original, b));
      // Amount 1 is left out because it may advance the generator even though the pixels stay the
      // same.
      if (amount <= 0) {
        EXPECT_EQ(next[0], Random(1000));
      }
    }
}

// The grey is (R + 4G + 3B) / 8, rounded down: 100 + 800 + 150 = 1050 gives 131. Alpha passes
// through.
TEST(Grayscale, WeighsRedOneGreenFourBlueThree) {
  struct Case {
    Pixel in, out;
  };
  const std::vector<Case> cases = {
      {{100, 200, 50, 77}, {131, 131, 131, 77}},
      {{255, 0, 0, 3}, {31, 31, 31, 3}},
      {{0, 255, 0, 0}, {127, 127, 127, 0}},
      {{0, 0, 255, 255}, {95, 95, 95, 255}},
      {{255, 255, 255, 128}, {255, 255, 255, 128}},
  };
  TBT b;
  b.SetSize(static_cast<int32_t>(cases.size()), 1);
  for (size_t i = 0; i < cases.size(); ++i) testing::SetPixel(b, static_cast<int32_t>(i), 0, cases[i].in);
  TBTFX::Grayscale(b);
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].out, PixelAt(b, static_cast<int32_t>(i), 0)) << i;
}

// Each byte, alpha included, becomes byte * m / 256 rounded down, with m the low eight bits of the
// truncated factor * 255. For 0.5, 200 * 127 / 256 gives 99.
TEST(ScaleBrightness, ScalesAllFourBytesByTheTruncatedFactor) {
  struct Case {
    double factor;
    Pixel out;
  };
  const std::vector<Case> cases = {
      {0.5, {49, 99, 24, 126}},     // m = 127
      {0.7, {69, 139, 34, 177}},    // m = 178
      {1.0, {99, 199, 49, 254}},    // m = 255
      {0.0, {0, 0, 0, 0}},          //
      {1.5, {49, 98, 24, 125}},     // m = 382 mod 256 = 126
  };
  for (const Case& c : cases) {
    TBT b;
    testing::FillImage(b, 3, 3, {100, 200, 50, 255});
    TBTFX::ScaleBrightness(b, c.factor);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(c.out, PixelAt(b, x, y)) << c.factor << " at " << x << "," << y;
  }
  // Factor 1.0 is not the identity: 1 * 255 / 256 rounds down to 0.
  TBT one;
  testing::FillImage(one, 1, 1, {1, 1, 1, 1});
  TBTFX::ScaleBrightness(one, 1.0);
  EXPECT_EQ((Pixel{0, 0, 0, 0}), PixelAt(one, 0, 0));
}

}  // namespace
}  // namespace tbt
