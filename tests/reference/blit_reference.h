// Scalar oracles of the blits, written literally from their formulas. The
// placement is independent of the library's clipping code: every source
// pixel (i, j) lands on (X + i, Y + j) and counts only inside the destination.
#pragma once

#include <cstdint>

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

// Copy the whole pixel unless its R, G, B equal the key's low 24 bits.
inline void TransparentPixel(const uint8_t* s, uint8_t* d, uint32_t key) {
  const uint32_t rgb = s[0] | (s[1] << 8) | (s[2] << 16);
  if (rgb == (key & 0xFFFFFFu)) return;
  for (int c = 0; c < 4; ++c) d[c] = s[c];
}

// a = 0: skip. R, G, B: ((s * a) >> 8) + ((d * (255 - a)) >> 8). Alpha kept.
inline void AlphaPixel(const uint8_t* s, uint8_t* d, uint32_t a) {
  if (a == 0) return;
  for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(((s[c] * a) >> 8) + ((d[c] * (255 - a)) >> 8));
}

// a = 0: skip. R, G, B: (s * a + d * (255 - a)) >> 8; A: (dA * 255) >> 8.
inline void AlphaMMXPixel(const uint8_t* s, uint8_t* d) {
  const uint32_t a = s[3];
  if (a == 0) return;
  for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * a + d[c] * (255 - a)) >> 8);
  d[3] = static_cast<uint8_t>((d[3] * 255) >> 8);
}

// e = (a * o) >> 8, then the separate-shift blend with e.
inline void AlphaRangePixel(const uint8_t* s, uint8_t* d, uint32_t o) { AlphaPixel(s, d, (s[3] * o) >> 8); }

}  // namespace tbt::reference
