// The plain C++ baseline the benchmark measures the kernels against gives
// the kernels' bytes, on every instruction set: otherwise its speed-ups
// would compare different work.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "pixel/plain_blits.h"
#include "pixel/tzr_bitmap.h"
#include "support/every_target.h"
#include "support/pixels.h"

namespace tbt {
namespace {

using Blit = std::function<void(const TBT& src, TBT& dst, int x, int y)>;

// Both callables take the same arguments, so the test can run either on equal input; whatever else
// a blit needs is fixed inside the lambdas of Pairs. The name is used only in the failure message.
struct Pair {
  const char* name;
  Blit kernel;
  Blit plain;
};

// Both sides of an entry must bind the same constant, 0xAB030201 or 0.6; with different ones the
// bytes could differ although both blits were right.
std::vector<Pair> Pairs() {
  return {
      {"DrawTransparent", [](const TBT& s, TBT& d, int x, int y) { s.DrawTransparent(d, x, y, 0xAB030201u); },
       [](const TBT& s, TBT& d, int x, int y) { plain::DrawTransparent(s, d, x, y, 0xAB030201u); }},
      {"DrawAlpha", [](const TBT& s, TBT& d, int x, int y) { s.DrawAlpha(d, x, y); },
       [](const TBT& s, TBT& d, int x, int y) { plain::DrawAlpha(s, d, x, y); }},
      {"DrawAlphaMMX", [](const TBT& s, TBT& d, int x, int y) { s.DrawAlphaMMX(d, x, y); },
       [](const TBT& s, TBT& d, int x, int y) { plain::DrawAlphaMMX(s, d, x, y); }},
      {"DrawAlphaRange", [](const TBT& s, TBT& d, int x, int y) { s.DrawAlphaRange(d, x, y, 0.6); },
       [](const TBT& s, TBT& d, int x, int y) { plain::DrawAlphaRange(s, d, x, y, 0.6); }},
  };
}

TBT_PER_TARGET_SUITE(PlainBlits);

// Random sizes up to several vectors wide, every clipping case.
TEST_P(PlainBlits, EqualTheKernelsByteForByte) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 30; ++round) {
    // Widths run from 0 to 79 and heights from 0 to 6, so empty bitmaps can turn up on either
    // side.
    const int sw = rng() % 80, sh = rng() % 7, dw = rng() % 80, dh = rng() % 7;
    TBT src, dst;
    src.SetSize(sw, sh);
    dst.SetSize(dw, dh);
    testing::RandomisePixels(src, rng);
    testing::RandomisePixels(dst, rng);
    for (const int x : testing::ClipPositions(sw, dw, rng))
      for (const int y : testing::ClipPositions(sh, dh, rng))
        for (const Pair& pair : Pairs()) {
          // Each pair gets two new bitmaps assigned from dst, and dst itself is only read here, so
          // no blit starts from what an earlier pair or position drew.
          TBT byKernel, byPlain;
          byKernel.Assign(dst);
          byPlain.Assign(dst);
          pair.kernel(src, byKernel, x, y);
          pair.plain(src, byPlain, x, y);
          ASSERT_TRUE(testing::SameBytes(byKernel, byPlain))
              << pair.name << " " << sw << "x" << sh << " at (" << x << ", " << y << ") on " << dw << "x" << dh;
        }
  }
}

}  // namespace
}  // namespace tbt
