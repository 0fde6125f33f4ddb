// Vector kernels behind TBT's per-pixel routines, compiled for every
// instruction set and dispatched at run time. Callers have clipped already:
// every pointer, stride and count is valid.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pixel/clip.h"

namespace tbt::kernels {

void FillPixels(uint8_t* pixels, size_t count, uint32_t value);
// Exchanges bytes 0 and 2 of every pixel (R, G, B, A <-> B, G, R, A).
void SwapRedBlue(const uint8_t* in, uint8_t* out, size_t count);
// count pixels of three bytes B, G, R into R, G, B, A, with A = 0 for pure
// red (R 255, G 0, B 0) and 255 for every other colour. Reads no byte past
// in + 3 * count.
void PixelsFromBgr24(const uint8_t* in, uint8_t* out, size_t count);

void DrawTransparentRows(const PixelRows& rows, uint32_t key);
void DrawAlphaRows(const PixelRows& rows);
void DrawAlphaMMXRows(const PixelRows& rows);
void DrawAlphaRangeRows(const PixelRows& rows, uint8_t opacity);

}  // namespace tbt::kernels
