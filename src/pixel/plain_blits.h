// The measured blits as the straightforward per-pixel C++ a user would write
// from their formulas: one pixel at a time, no vector code of our own,
// compiled with the project's normal flags. They are the benchmark's
// baseline ("plain C++") and, through their pixel formulas, the oracles the
// kernels are tested against; they give exactly the kernels' bytes.
// A pixel is four bytes R, G, B, A.
#pragma once

#include <cstdint>

#include "pixel/pixel_view.h"

namespace tbt {

class TBT;

namespace plain {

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

// TBT's four measured blits, with TBT's placement and clipping: Source's
// top-left pixel lands on (X, Y) of Dest and exactly the overlap is drawn.
void DrawTransparent(const TBT& Source, PixelView Dest, int32_t X, int32_t Y, uint32_t Key);
void DrawAlpha(const TBT& Source, PixelView Dest, int32_t X, int32_t Y);
void DrawAlphaMMX(const TBT& Source, PixelView Dest, int32_t X, int32_t Y);
void DrawAlphaRange(const TBT& Source, PixelView Dest, int32_t X, int32_t Y, double Opacity);

}  // namespace plain
}  // namespace tbt
