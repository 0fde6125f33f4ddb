// Every vector blend against its scalar oracle, on every instruction set
// compiled into this build: random sizes, positions covering every clipping
// case, random bytes, and exhaustive sweeps of the small (s, d, a) domain.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "pixel/tzr_bitmap.h"
#include "reference/blit_reference.h"
#include "support/blit_differential.h"
#include "support/blits_under_test.h"
#include "support/every_target.h"
#include "support/pixels.h"

namespace tbt {
namespace {

using reference::Image;

using testing::Blends;

TBT_PER_TARGET_SUITE(BlendDifferential);

TEST_P(BlendDifferential, RandomBuffersAndEveryClippingCase) {
  testing::ExpectBlitsMatchOracles(Blends(), 12345, 40, 70);
}

// All 256 x 256 x 256 (s, d, a) triples.
TEST_P(BlendDifferential, ExhaustiveValueAndAlphaSweep) { testing::ExpectBlitsMatchOraclesOnEveryTriple(Blends()); }

// Every opacity byte o against the range blend's formula.
TEST_P(BlendDifferential, AlphaRangeEveryOpacity) {
  std::mt19937 rng(7);
  TBT src, dst;
  src.SetSize(37, 5);
  dst.SetSize(37, 5);
  testing::RandomisePixels(src, rng);
  testing::RandomisePixels(dst, rng);
  for (int o = 0; o < 256; ++o) {
    const double opacity = (o + 0.5) / 255.0;  // truncates to o
    ASSERT_EQ(o, OpacityFactor(opacity));
    TBT fast;
    fast.Assign(dst);
    std::vector<uint8_t> expected(dst.Bits, dst.Bits + dst.ByteCount());
    Image want{37, 5, expected.data()};
    reference::Blit(testing::View(src), want, 0, 0,
                    [o](const uint8_t* s, uint8_t* d) { reference::AlphaRangePixel(s, d, static_cast<uint32_t>(o)); });
    src.DrawAlphaRange(fast, 0, 0, opacity);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), fast.Bits)) << "o=" << o;
  }
}

}  // namespace
}  // namespace tbt
