// Scalar oracles of the image effects, written literally from their
// formulas, one pixel or one loop at a time.
#pragma once

#include <algorithm>
#include <cstdint>

#include "reference/blit_reference.h"

namespace tbt::reference {

// byte = curve[byte] for R, G, B and A.
inline void CurvePixel(uint8_t* p, const uint8_t* curve) {
  for (int c = 0; c < 4; ++c) p[c] = curve[p[c]];
}

// g = (R + 4G + 3B) >> 3; R = G = B = g; alpha kept.
inline void GreyPixel(uint8_t* p) {
  const int g = (p[0] + 4 * p[1] + 3 * p[2]) >> 3;
  p[0] = p[1] = p[2] = static_cast<uint8_t>(g);
}

// byte = (byte * m) >> 8 for R, G, B and A.
inline void ScalePixel(uint8_t* p, uint32_t m) {
  for (int c = 0; c < 4; ++c) p[c] = static_cast<uint8_t>((p[c] * m) >> 8);
}

// All four bytes: d = (d + s) mod 256 when wrapping, else min(d + s, 255).
inline void AddPixel(const uint8_t* s, uint8_t* d, bool wrap) {
  for (int c = 0; c < 4; ++c) d[c] = static_cast<uint8_t>(wrap ? (d[c] + s[c]) % 256 : std::min(d[c] + s[c], 255));
}

// Bump lighting over the area all three images cover (W, H the smallest
// width and height), each image addressed by its own width:
//   dx, dy = bump bytes 0 and 1 as signed bytes; sx = x + dx, sy = y + dy;
//   L = light(sx, sy) if 0 < sx < W and 0 < sy < H, else light(x, y);
//   result R, G, B = max(result, L); alpha kept.
inline void BumpLight(const Image& result, const Image& bump, const Image& light) {
  const int32_t W = std::min({result.width, bump.width, light.width});
  const int32_t H = std::min({result.height, bump.height, light.height});
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) {
      const uint8_t* b = bump.At(x, y);
      const int32_t sx = x + static_cast<int8_t>(b[0]), sy = y + static_cast<int8_t>(b[1]);
      const uint8_t* L = (0 < sx && sx < W && 0 < sy && sy < H) ? light.At(sx, sy) : light.At(x, y);
      uint8_t* r = result.At(x, y);
      for (int c = 0; c < 3; ++c) r[c] = std::max(r[c], L[c]);
    }
}

// A neighbour index beyond the last is reduced by the last (last + 1 -> 1,
// last + 2 -> 2); one that still lies beyond (fewer than three columns or
// rows) becomes the last index.
inline int32_t Neighbour(int32_t i, int32_t last) {
  if (i > last) i -= last;
  return i > last ? last : i;
}

// The bump map of a height image whose heights are its R bytes:
//   map cleared; for every (x, y):
//     byte 0 = (h(x, y1) - h(x2, y1)) mod 256, byte 1 = (h(x1, y) - h(x1, y2)) mod 256
//     with x1 = x + 1, x2 = x + 2, y1 = y + 1, y2 = y + 2 through Neighbour;
//   then byte 3 = the alpha of `alpha` at (x, y), and bytes 0..2 = 0 where it is 0.
// map, heights and alpha have one size.
inline void BumpSlopes(const Image& heights, const Image& alpha, Image& map) {
  const int32_t W = heights.width, H = heights.height;
  std::fill(map.bits, map.bits + int64_t{W} * H * 4, uint8_t{0});
  const auto h = [&](int32_t x, int32_t y) { return heights.At(x, y)[0]; };
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) {
      const int32_t x1 = Neighbour(x + 1, W - 1), x2 = Neighbour(x + 2, W - 1);
      const int32_t y1 = Neighbour(y + 1, H - 1), y2 = Neighbour(y + 2, H - 1);
      map.At(x, y)[0] = static_cast<uint8_t>((h(x, y1) - h(x2, y1)) & 0xFF);
      map.At(x, y)[1] = static_cast<uint8_t>((h(x1, y) - h(x1, y2)) & 0xFF);
    }
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) {
      uint8_t* p = map.At(x, y);
      p[3] = alpha.At(x, y)[3];
      if (p[3] == 0) p[0] = p[1] = p[2] = 0;
    }
}

}  // namespace tbt::reference
