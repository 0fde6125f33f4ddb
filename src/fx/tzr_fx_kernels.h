// Vector kernels behind TBTFX, compiled for every instruction set and
// dispatched at run time. Callers have clipped already: every pointer,
// stride and count is valid.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pixel/clip.h"

namespace tbt::kernels {

// Pixel runs are contiguous: a whole unpadded buffer is one run.
// table holds 256 entries.
void ApplyCurvePixels(uint8_t* pixels, size_t count, const uint8_t* table);
void GrayscalePixels(uint8_t* pixels, size_t count);
void ScaleBrightnessPixels(uint8_t* pixels, size_t count, uint8_t factor);

// Byte-wise addition of the clipped rows' source onto their destination,
// modulo 256 (wrap) or saturating.
void AddImageRows(const PixelRows& rows, bool wrap);

// Bump lighting of rows top..bottom - 1 of a width x height area shared by
// three buffers, each addressed from the area's row 0 through its own row
// stride in bytes. Shifted light positions count only strictly inside the
// whole area, so a band of rows is lit exactly as the whole area lights it.
struct BumpLightArea {
  uint8_t* result;
  ptrdiff_t resultStride;
  const uint8_t* bump;
  ptrdiff_t bumpStride;
  const uint8_t* light;
  ptrdiff_t lightStride;
  int32_t width, height;
  int32_t top, bottom;
};
void BumpLightRows(const BumpLightArea& area);

// The slope pass of a bump map: reads byte 0 of width x height heights and
// overwrites map (same size) with (dx, dy, 0, alpha), keeping map's own
// alpha and clearing pixels whose alpha is 0.
void BumpSlopes(const uint8_t* heights, uint8_t* map, int32_t width, int32_t height);

}  // namespace tbt::kernels
