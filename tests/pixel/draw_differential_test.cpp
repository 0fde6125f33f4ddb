// The drawing kernels (Draw, DrawAlphaMax, DrawStretched, DrawRotated, Downsample4) against
// their scalar oracles on every instruction set compiled into this build:
// random sizes, positions covering every clipping case, random bytes, and
// an exhaustive sweep of DrawAlphaMax's (s, d, a) domain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "pixel/tzr_bitmap.h"
#include "reference/draw_reference.h"
#include "support/blit_differential.h"
#include "support/blits_under_test.h"
#include "support/every_target.h"
#include "support/pixels.h"

namespace tbt {
namespace {

using reference::Image;

const std::vector<testing::BlitUnderTest> kKernels = testing::Draws();

TBT_PER_TARGET_SUITE(DrawDifferential);

TEST_P(DrawDifferential, RandomBuffersAndEveryClippingCase) {
  testing::ExpectBlitsMatchOracles(kKernels, 2024, 60, 89);
}

// All 256 x 256 x 256 (s, d, a) triples, with d also as destination alpha.
TEST_P(DrawDifferential, ExhaustiveValueAndAlphaSweep) { testing::ExpectBlitsMatchOraclesOnEveryTriple(kKernels); }

TEST_P(DrawDifferential, Downsample4) {
  std::mt19937 rng(99);
  for (int round = 0; round < 200; ++round) {
    const int w = rng() % 300, h = rng() % 24;
    TBT src, out;
    src.SetSize(w, h);
    testing::RandomisePixels(src, rng);
    if (round % 10 == 0) src.Fill(0xFFFFFFFFu);  // the largest sums, 4080
    int32_t ow, oh;
    const std::vector<uint8_t> want = reference::Downsample4(testing::View(src), ow, oh);
    out.Downsample4(src);
    ASSERT_EQ(ow, out.Width);
    ASSERT_EQ(oh, out.Height);
    ASSERT_TRUE(testing::SameBytes(want, out)) << w << "x" << h;
  }
}

// Random stretched draws in every direction (enlarging, reducing, mixed),
// with and without a key, against the closed forms of their source indices.
void ExpectStretchedMatchesClosedForms(std::mt19937& rng, int maxSrc, int maxDst, int maxRect) {
  const int sw = 1 + rng() % maxSrc, sh = 1 + rng() % 30, dw = 1 + rng() % maxDst, dh = 1 + rng() % 40;
  const int W = static_cast<int>(rng() % maxRect) - 2, H = static_cast<int>(rng() % 60) - 2;
  const int X = static_cast<int>(rng() % (dw + W + 8)) - W - 4, Y = static_cast<int>(rng() % (dh + H + 8)) - H - 4;
  TBT src, dst;
  src.SetSize(sw, sh);
  dst.SetSize(dw, dh);
  testing::RandomisePixels(src, rng);
  testing::RandomisePixels(dst, rng);
  // Some source pixels take the key's colour, with any alpha.
  const uint32_t keys[] = {TBT::kNoKey, 0x00FFFFFFu, 0x12000000u, 0x7F345678u};
  const uint32_t key = keys[rng() % std::size(keys)];
  auto* pixels = reinterpret_cast<uint32_t*>(src.Bits);
  for (int i = 0; i < sw * sh; ++i)
    if (rng() % 4 == 0) pixels[i] = (pixels[i] & 0xFF000000u) | (key & 0x00FFFFFFu);
  std::vector<uint8_t> want(dst.Bits, dst.Bits + dst.ByteCount());
  Image w{dw, dh, want.data()};
  reference::Stretched(testing::View(src), w, X, Y, W, H, key);
  src.DrawStretched(dst, X, Y, W, H, key);
  ASSERT_TRUE(testing::SameBytes(want, dst)) << "src " << sw << "x" << sh << " dst " << dw << "x" << dh << " rect "
                                             << X << "," << Y << " " << W << "x" << H << " key " << key;
}

TEST_P(DrawDifferential, StretchedAgainstTheClosedForms) {
  std::mt19937 rng(17);
  for (int round = 0; round < 3000 && !HasFatalFailure(); ++round) ExpectStretchedMatchesClosedForms(rng, 30, 40, 60);
}

// Rows of more than one chunk of column indices, enlarged and reduced.
TEST_P(DrawDifferential, WideStretchedRows) {
  std::mt19937 rng(18);
  for (int round = 0; round < 200 && !HasFatalFailure(); ++round)
    ExpectStretchedMatchesClosedForms(rng, 1500, 1500, 1600);
}

// Random rotated draws, each destination pixel's sample inside or outside
// the source, over every edge of the destination, at random angles and at
// the quarter turns, against the step-by-step oracle.
TEST_P(DrawDifferential, RotatedAgainstTheSteppedOracle) {
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> angle(-7.0, 7.0);
  for (int round = 0; round < 1500; ++round) {
    const int sw = 1 + rng() % 40, sh = 1 + rng() % 40, dw = 1 + rng() % 300, dh = 1 + rng() % 40;
    const int X = static_cast<int>(rng() % (dw + 40)) - 20, Y = static_cast<int>(rng() % (dh + 40)) - 20;
    const int CX = static_cast<int>(rng() % (sw + 4)) - 2, CY = static_cast<int>(rng() % (sh + 4)) - 2;
    const double theta = round % 5 == 0 ? (round / 5 % 4) * M_PI / 2 : angle(rng);
    TBT src, dst;
    src.SetSize(sw, sh);
    dst.SetSize(dw, dh);
    testing::RandomisePixels(src, rng);
    testing::RandomisePixels(dst, rng);
    std::vector<uint8_t> want(dst.Bits, dst.Bits + dst.ByteCount());
    Image w{dw, dh, want.data()};
    reference::Rotated(testing::View(src), w, X, Y, CX, CY, theta);
    src.DrawRotated(dst, X, Y, CX, CY, theta);
    ASSERT_TRUE(testing::SameBytes(want, dst)) << "src " << sw << "x" << sh << " dst " << dw << "x" << dh << " at " << X
                                               << "," << Y << " centre " << CX << "," << CY << " angle " << theta;
  }
}

}  // namespace
}  // namespace tbt
