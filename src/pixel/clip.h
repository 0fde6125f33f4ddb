// The clipping rule every blit shares: place a sw x sh source with its
// top-left pixel at (x, y) on a dw x dh destination and draw exactly the
// overlap. Computed once per call; kernels only ever see the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "pixel/pixel_view.h"

namespace tbt {

struct BlitArea {
  int32_t srcX, srcY;  // first source pixel
  int32_t dstX, dstY;  // first destination pixel
  int32_t width, height;
};

// The overlapping area, or nothing when no pixel overlaps.
std::optional<BlitArea> ClipBlit(int32_t sw, int32_t sh, int32_t dw, int32_t dh, int32_t x, int32_t y);

// Row pointers of a clipped blit between two 32-bit pixel buffers.
struct PixelRows {
  const uint8_t* src;
  ptrdiff_t srcStride;
  uint8_t* dst;
  ptrdiff_t dstStride;
  int32_t width, height;
};

std::optional<PixelRows> ClipRows(ConstPixelView source, PixelView dest, int32_t x, int32_t y);

}  // namespace tbt
