// Pixel-level helpers shared by the tests: reading and writing single
// pixels, comparing buffers, and random buffers and positions for the
// differential tests.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "pixel/tzr_bitmap.h"
#include "reference/blit_reference.h"

namespace tbt::testing {

using Pixel = std::array<uint8_t, 4>;  // R, G, B, A

inline Pixel PixelAt(const TBT& b, int32_t x, int32_t y) {
  Pixel p;
  std::memcpy(p.data(), b.Bits + static_cast<ptrdiff_t>(y) * b.LineSize + 4 * x, 4);
  return p;
}

inline void SetPixel(TBT& b, int32_t x, int32_t y, Pixel p) {
  std::memcpy(b.Bits + static_cast<ptrdiff_t>(y) * b.LineSize + 4 * x, p.data(), 4);
}

inline reference::Image View(const TBT& b) { return reference::Image{b.Width, b.Height, b.Bits}; }

// Same size and bytes (an empty buffer has no memory to compare).
inline bool SameBytes(const TBT& a, const TBT& b) {
  return a.Width == b.Width && a.Height == b.Height &&
         (a.ByteCount() == 0 || std::memcmp(a.Bits, b.Bits, static_cast<size_t>(a.ByteCount())) == 0);
}

// The buffer's pixel bytes equal want.
inline bool SameBytes(const std::vector<uint8_t>& want, const TBT& b) {
  return static_cast<int64_t>(want.size()) == b.ByteCount() && std::equal(want.begin(), want.end(), b.Bits);
}

// Random bytes with the edge-case pixels planted often enough to reach every
// branch: alpha 0 and 255, the key colours pure red and (1, 2, 3), all ones
// and all zeros.
inline void RandomisePixels(TBT& b, std::mt19937& rng) {
  for (int64_t i = 0; i < b.ByteCount(); ++i) b.Bits[i] = static_cast<uint8_t>(rng());
  for (int64_t p = 0; p < int64_t{b.Width} * b.Height; ++p) {
    uint8_t* px = b.Bits + 4 * p;
    switch (rng() % 10) {
      case 0: px[3] = 0; break;
      case 1: px[3] = 255; break;
      case 2: px[0] = 255, px[1] = 0, px[2] = 0; break;
      case 3: px[0] = 1, px[1] = 2, px[2] = 3; break;
      case 4: std::memset(px, 255, 4); break;
      case 5: std::memset(px, 0, 4); break;
      default: break;
    }
  }
}

// Positions along one axis that cover every clipping case of an s-long
// source on a d-long destination, and one random position.
inline std::vector<int> ClipPositions(int s, int d, std::mt19937& rng) {
  return {0, -s, -s + 1, d, d - 1, -1, 1, d - s, (d - s) / 2, static_cast<int>(rng() % (d + s + 1)) - s};
}

}  // namespace tbt::testing
