// Scalar oracles of the blits, written literally from their formulas. The
// placement is independent of the library's clipping code: every source
// pixel (i, j) lands on (X + i, Y + j) and counts only inside the destination.
#pragma once

#include <cstdint>

#include "pixel/plain_blits.h"

namespace tbt::reference {

// Plain 32-bit pixel image, row 0 at the top, rows unpadded.
struct Image {
  int32_t width = 0, height = 0;
  uint8_t* bits = nullptr;
  uint8_t* At(int32_t x, int32_t y) const { return bits + (static_cast<int64_t>(y) * width + x) * 4; }
};

template <class PixelOp>
void Blit(const Image& src, Image& dst, int32_t X, int32_t Y, PixelOp op) {
  for (int32_t j = 0; j < src.height; ++j)
    for (int32_t i = 0; i < src.width; ++i) {
      const int64_t x = int64_t{X} + i, y = int64_t{Y} + j;
      if (x < 0 || y < 0 || x >= dst.width || y >= dst.height) continue;
      op(src.At(i, j), dst.At(static_cast<int32_t>(x), static_cast<int32_t>(y)));
    }
}

// The pixel formulas are the library's plain C++ baseline's, kept in one
// place; the placement above is the oracle's own.
using plain::AlphaMMXPixel;
using plain::AlphaPixel;
using plain::AlphaRangePixel;
using plain::TransparentPixel;

}  // namespace tbt::reference
