// MaskOffsets' vector kernel against its scalar oracle on every instruction
// set compiled into this build: every (offset, coverage) pair and every pair
// of alphas, and random buffers whose heights cover the offsets partly,
// wholly or not at all.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "pixel/tzr_bitmap.h"
#include "reference/mask_offsets_reference.h"
#include "support/every_target.h"
#include "support/pixels.h"
#include "texture/rotation_frame_renderer.h"

namespace tbt {
namespace {

// The offsets as the oracle leaves them: pixels beyond the heights count as
// uncovered (heights alpha 0).
std::vector<uint8_t> Expected(const TBT& heights, const TBT& offsets) {
  std::vector<uint8_t> want(offsets.Bits, offsets.Bits + offsets.ByteCount());
  for (int32_t y = 0; y < offsets.Height; ++y)
    for (int32_t x = 0; x < offsets.Width; ++x) {
      const bool covered = x < heights.Width && y < heights.Height;
      const uint8_t f = covered ? testing::PixelAt(heights, x, y)[3] : 0;
      reference::MaskOffsetPixel(f, want.data() + (static_cast<size_t>(y) * offsets.Width + x) * 4);
    }
  return want;
}

TBT_PER_TARGET_SUITE(MaskOffsetsDifferential);

// Row g alpha, column (v, -v - 1, v, _) for byte values v: every offset in
// both bytes under every pair of alphas.
TEST_P(MaskOffsetsDifferential, EveryOffsetUnderEveryPairOfAlphas) {
  TBT heights, offsets;
  heights.SetSize(256, 256);
  offsets.SetSize(256, 256);
  for (int32_t a = 0; a < 256; ++a)
    for (int32_t v = 0; v < 256; ++v)
      testing::SetPixel(offsets, v, a,
                        {static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v), static_cast<uint8_t>(a)});
  for (uint32_t f = 0; f < 256; ++f) {
    heights.Fill(f << 24 | 0x00123456u);
    TBT masked;
    masked.Assign(offsets);
    MaskOffsets(heights, masked);
    ASSERT_TRUE(testing::SameBytes(Expected(heights, offsets), masked)) << "heights alpha " << f;
  }
}

TEST_P(MaskOffsetsDifferential, RandomBuffersAndPartialCoverage) {
  std::mt19937 rng(73);
  for (int round = 0; round < 500; ++round) {
    TBT heights, offsets;
    offsets.SetSize(static_cast<int32_t>(rng() % 70), static_cast<int32_t>(rng() % 6));
    const bool covering = round % 2 == 0;
    heights.SetSize(covering ? offsets.Width : static_cast<int32_t>(rng() % 80),
                    covering ? offsets.Height : static_cast<int32_t>(rng() % 8));
    testing::RandomisePixels(heights, rng);
    testing::RandomisePixels(offsets, rng);
    const std::vector<uint8_t> want = Expected(heights, offsets);
    MaskOffsets(heights, offsets);
    ASSERT_TRUE(testing::SameBytes(want, offsets))
        << "offsets " << offsets.Width << "x" << offsets.Height << " heights " << heights.Width << "x"
        << heights.Height;
  }
}

}  // namespace
}  // namespace tbt
