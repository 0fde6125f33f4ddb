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
// One span of a rotated draw: for j < count, the source pixel (sx[j], sy[j])
// (whole-valued singles) of the sw x sh source, when inside it and of alpha
// a > 0, is blended into out[j]: R, G, B become ((s * a) >> 8) +
// ((d * (255 - a)) >> 8) and the alpha max(a, dA). The source has at most
// 2^31 - 1 pixels.
void BlendRotatedSpan(const uint32_t* src, int32_t sw, int32_t sh, const float* sx, const float* sy, uint32_t* out,
                      size_t count);
// Output pixel (i, j) of an outWidth x outHeight image: the byte-wise sum of
// source pixels (4i + m, 4j + k), m, k in 0..3, shifted right by 4.
void Downsample4Rows(const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride, int32_t outWidth,
                     int32_t outHeight);

}  // namespace tbt::kernels
