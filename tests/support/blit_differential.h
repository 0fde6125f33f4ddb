// The differential test every blit shares: random buffers of random sizes,
// positions covering every clipping case, and each blit's result compared
// with its per-pixel oracle placed by the reference's own placement.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "pixel/tzr_bitmap.h"
#include "reference/blit_reference.h"
#include "support/pixels.h"

namespace tbt::testing {

struct BlitUnderTest {
  const char* name;
  std::function<void(const TBT& src, PixelView dst, int x, int y)> fast;
  std::function<void(const uint8_t* s, uint8_t* d)> pixel;
};

// rounds buffers of up to maxWidth x 8 pixels, on the kernels' current target.
inline void ExpectBlitsMatchOracles(const std::vector<BlitUnderTest>& blits, uint32_t seed, int rounds, int maxWidth) {
  std::mt19937 rng(seed);
  for (int round = 0; round < rounds; ++round) {
    const int sw = rng() % (maxWidth + 1), sh = rng() % 9, dh = rng() % 9;
    // Every fourth pair is equally wide, so that whole-width blits occur.
    const int dw = round % 4 == 0 ? sw : static_cast<int>(rng() % (maxWidth + 1));
    TBT src, dst;
    src.SetSize(sw, sh);
    dst.SetSize(dw, dh);
    RandomisePixels(src, rng);
    RandomisePixels(dst, rng);
    for (const int x : ClipPositions(sw, dw, rng))
      for (const int y : ClipPositions(sh, dh, rng))
        for (const BlitUnderTest& blit : blits) {
          TBT fast;
          fast.Assign(dst);
          std::vector<uint8_t> expected(dst.Bits, dst.Bits + dst.ByteCount());
          reference::Image want{dw, dh, expected.data()};
          reference::Blit(View(src), want, x, y, blit.pixel);
          blit.fast(src, fast, x, y);
          ASSERT_TRUE(SameBytes(expected, fast)) << blit.name << " src " << sw << "x" << sh << " dst " << dw << "x"
                                                 << dh << " at " << x << "," << y;
        }
  }
}

// Every (s, d, a) triple: one row of 65536 source pixels per alpha, each
// pixel carrying one (s, d) pair in all three colour bytes and d also in the
// destination alpha; each blit at (0, 0) against its oracle.
inline void ExpectBlitsMatchOraclesOnEveryTriple(const std::vector<BlitUnderTest>& blits) {
  TBT src, dst, fast;
  src.SetSize(65536, 1);
  dst.SetSize(65536, 1);
  for (uint32_t a = 0; a < 256; ++a) {
    for (uint32_t i = 0; i < 65536; ++i) {
      const uint8_t s = static_cast<uint8_t>(i), d = static_cast<uint8_t>(i >> 8);
      uint8_t* sp = src.Bits + 4 * i;
      uint8_t* dp = dst.Bits + 4 * i;
      sp[0] = sp[1] = sp[2] = s, sp[3] = static_cast<uint8_t>(a);
      dp[0] = dp[1] = dp[2] = dp[3] = d;
    }
    for (const BlitUnderTest& blit : blits) {
      fast.Assign(dst);
      std::vector<uint8_t> expected(dst.Bits, dst.Bits + dst.ByteCount());
      reference::Image want{65536, 1, expected.data()};
      reference::Blit(View(src), want, 0, 0, blit.pixel);
      blit.fast(src, fast, 0, 0);
      ASSERT_TRUE(SameBytes(expected, fast)) << blit.name << " a=" << a;
    }
  }
}

}  // namespace tbt::testing
