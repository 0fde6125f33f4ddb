/*
 * Walks the clipped overlap of source and destination one pixel at a time and hands each pair of
 * pixels to a formula from the header. The public blits only pick the formula; clipping and
 * addressing are left to EachPixel. Without an overlap nothing is read or written.
 */
#include "pixel/plain_blits.h"

#include "pixel/clip.h"
#include "pixel/tzr_bitmap.h"

namespace tbt::plain {
namespace {

// Applies op(source pixel, destination pixel) to every pixel of the overlap.
template <class PixelOp>
void EachPixel(const TBT& Source, PixelView Dest, int32_t X, int32_t Y, PixelOp op) {
  const auto rows = ClipRows(Source, Dest, X, Y);
  if (!rows) return;
  for (int32_t y = 0; y < rows->height; ++y) {
    const uint8_t* s = rows->src + y * rows->srcStride;
    uint8_t* d = rows->dst + y * rows->dstStride;
    for (int32_t x = 0; x < rows->width; ++x) op(s + 4 * x, d + 4 * x);
  }
}

}  // namespace

void DrawTransparent(const TBT& Source, PixelView Dest, int32_t X, int32_t Y, uint32_t Key) {
  EachPixel(Source, Dest, X, Y, [Key](const uint8_t* s, uint8_t* d) { TransparentPixel(s, d, Key); });
}

void DrawAlpha(const TBT& Source, PixelView Dest, int32_t X, int32_t Y) {
  EachPixel(Source, Dest, X, Y, [](const uint8_t* s, uint8_t* d) { AlphaPixel(s, d, s[3]); });
}

void DrawAlphaMMX(const TBT& Source, PixelView Dest, int32_t X, int32_t Y) {
  EachPixel(Source, Dest, X, Y, AlphaMMXPixel);
}

void DrawAlphaRange(const TBT& Source, PixelView Dest, int32_t X, int32_t Y, double Opacity) {
  // Converted once, as it is the same for the whole blit: 0.5 gives 127, and a source alpha of 200
  // then blends with (200 * 127) >> 8 = 99.
  const uint32_t o = OpacityFactor(Opacity);
  EachPixel(Source, Dest, X, Y, [o](const uint8_t* s, uint8_t* d) { AlphaRangePixel(s, d, o); });
}

}  // namespace tbt::plain
