// Every length and misalignment: each blit over rows of every width from 0
// to twice the widest vector plus one, with the source and the destination
// starting at every pixel offset within a vector, on every instruction set
// compiled into this build. The destination is a view into a larger buffer
// of guard pixels: each row's result must equal its per-pixel oracle, and
// no pixel before, between or past the rows may change.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "hwy/aligned_allocator.h"
#include "pixel/tzr_bitmap.h"
#include "support/blits_under_test.h"
#include "support/every_target.h"
#include "support/pixels.h"
#include "support/vector_bytes.h"

namespace tbt {
namespace {

// Rows per blit: the step from one row to the next is swept too.
constexpr int kRows = 3;
// Guard pixels after each destination row. With none and both offsets 0,
// the rows of both buffers follow one another and the kernels walk them as
// one long row.
constexpr int kGaps[] = {0, 2};
constexpr uint32_t kGuard = 0xA5C3E1F7u;

// Pixels in the widest vector of the targets available here. Visits every
// target: the caller pins its own again.
int WidestVectorPixels() {
  size_t widest = 0;
  ForEveryTarget([&](const std::string&) { widest = std::max(widest, testing::ActiveVectorBytes()); });
  return static_cast<int>(widest / 4);
}

std::vector<testing::BlitUnderTest> EveryBlit() {
  std::vector<testing::BlitUnderTest> all = testing::Draws();
  for (testing::BlitUnderTest& blend : testing::Blends()) all.push_back(std::move(blend));
  return all;
}

TBT_PER_TARGET_SUITE(BlitRowSweep);

TEST_P(BlitRowSweep, EveryWidthAndOffsetMatchesTheOracleAndLeavesTheGuards) {
  const int widest = WidestVectorPixels();
  ASSERT_TRUE(SelectTarget(GetParam()));
  // Guard pixels after the last row: a whole vector's worth.
  const int trailingGuard = widest;
  const auto blits = EveryBlit();
  std::mt19937 rng(31);
  for (int width = 0; width <= 2 * widest + 1; ++width)
    for (int srcOffset = 0; srcOffset < widest; ++srcOffset)
      for (int dstOffset = 0; dstOffset < widest; ++dstOffset)
        for (const int gap : kGaps) {
          // The source row starts srcOffset pixels in: the blit is placed
          // that far left of the destination, which clips those pixels away.
          TBT src;
          src.SetSize(srcOffset + width, kRows);
          testing::RandomisePixels(src, rng);
          const int stride = dstOffset + width + gap;
          const size_t total = static_cast<size_t>(stride) * kRows + trailingGuard;
          std::vector<uint32_t> start(total);
          for (uint32_t& p : start) p = rng() % 4 == 0 ? kGuard : static_cast<uint32_t>(rng());
          // Aligned as Highway aligns vectors, so that dstOffset is the misalignment.
          auto buffer = hwy::AllocateAligned<uint32_t>(total);
          for (const testing::BlitUnderTest& blit : blits) {
            std::vector<uint32_t> want = start;
            for (int y = 0; y < kRows; ++y)
              for (int x = 0; x < width; ++x)
                blit.pixel(src.Bits + (static_cast<size_t>(y) * src.Width + srcOffset + x) * 4,
                           reinterpret_cast<uint8_t*>(&want[static_cast<size_t>(y) * stride + dstOffset + x]));
            std::copy(start.begin(), start.end(), buffer.get());
            const PixelView dest{reinterpret_cast<uint8_t*>(buffer.get() + dstOffset), width, kRows, stride * 4};
            blit.fast(src, dest, -srcOffset, 0);
            ASSERT_TRUE(std::equal(want.begin(), want.end(), buffer.get()))
                << blit.name << " width " << width << ", source offset " << srcOffset << ", destination offset "
                << dstOffset << ", gap " << gap;
          }
        }
}

}  // namespace
}  // namespace tbt
