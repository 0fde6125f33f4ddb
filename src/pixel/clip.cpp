/*
 * Cuts a blit to the part of the source that lands on the destination; ClipRows turns ClipBlit's
 * rectangle into start pointers in both images.
 */
#include "pixel/clip.h"

#include <algorithm>

namespace tbt {

std::optional<BlitArea> ClipBlit(int32_t sw, int32_t sh, int32_t dw, int32_t dh, int32_t x, int32_t y) {
  // 64-bit sums: x + sw must not overflow for positions far outside.
  const int64_t X = x, Y = y;
  if (Y >= dh || X >= dw || Y + sh - 1 < 0 || X + sw - 1 < 0) return std::nullopt;
  const int64_t cols = std::min<int64_t>(X + sw, dw) - std::max<int64_t>(X, 0);
  const int64_t rows = std::min<int64_t>(Y + sh, dh) - std::max<int64_t>(Y, 0);
  // An empty source can pass the test above: sw = 0 at x = 5 gives cols = 5 - 5 = 0.
  if (cols <= 0 || rows <= 0) return std::nullopt;
  // A negative position skips source pixels instead: x = -3, sw = 10, dw = 8 gives srcX 3, dstX 0,
  // width 7.
  return BlitArea{static_cast<int32_t>(std::max<int64_t>(0, -X)), static_cast<int32_t>(std::max<int64_t>(0, -Y)),
                  static_cast<int32_t>(std::max<int64_t>(X, 0)),  static_cast<int32_t>(std::max<int64_t>(Y, 0)),
                  static_cast<int32_t>(cols),                     static_cast<int32_t>(rows)};
}

std::optional<PixelRows> ClipRows(ConstPixelView source, PixelView dest, int32_t x, int32_t y) {
  const auto area = ClipBlit(source.Width, source.Height, dest.Width, dest.Height, x, y);
  if (!area) return std::nullopt;
  // Widened before multiplying by the stride, so large row offsets don't overflow 32 bits; a pixel
  // is 4 bytes.
  return PixelRows{source.Bits + static_cast<ptrdiff_t>(area->srcY) * source.LineSize + area->srcX * 4,
                   source.LineSize,
                   dest.Bits + static_cast<ptrdiff_t>(area->dstY) * dest.LineSize + area->dstX * 4,
                   dest.LineSize,
                   area->width,
                   area->height};
}

}  // namespace tbt
