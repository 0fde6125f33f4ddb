// Vector kernels of the drawing routines (opaque copy, blend keeping the larger alpha,
// stretched rows, 4 x 4 reduction), compiled for every instruction set and dispatched at run
// time like those of tzr_bitmap_kernels.h. Callers have clipped already.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pixel/clip.h"

namespace tbt::kernels {

// Copies width x 4 bytes per row; source and destination rows do not overlap.
void CopyRows(const PixelRows& rows);
void DrawAlphaMaxRows(const PixelRows& rows);
// out[j] = row[index[j]] for j < count: one row of a stretched draw. The
// keyed form leaves out[j] alone where the pixel's low 24 bits equal key's.
void GatherPixels(const uint32_t* row, const int32_t* index, uint32_t* out, size_t count);
void GatherPixelsKeyed(const uint32_t* row, const int32_t* index, uint32_t* out, size_t count, uint32_t key);
// Output pixel (i, j) of an outWidth x outHeight image: the byte-wise sum of
// source pixels (4i + m, 4j + k), m, k in 0..3, shifted right by 4.
void Downsample4Rows(const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride, int32_t outWidth,
                     int32_t outHeight);

}  // namespace tbt::kernels
