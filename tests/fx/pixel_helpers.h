// Pixel-level helpers shared by the effect tests.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <random>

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

// A w x h buffer with every pixel p.
inline void FillImage(TBT& b, int32_t w, int32_t h, Pixel p) {
  b.SetSize(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) SetPixel(b, x, y, p);
}

inline void RandomImage(TBT& b, int32_t w, int32_t h, std::mt19937& rng) {
  b.SetSize(w, h);
  for (int64_t i = 0; i < b.ByteCount(); ++i) b.Bits[i] = static_cast<uint8_t>(rng());
}

inline reference::Image View(const TBT& b) { return reference::Image{b.Width, b.Height, b.Bits}; }

inline bool SameBytes(const TBT& a, const TBT& b) {
  return a.Width == b.Width && a.Height == b.Height &&
         (a.ByteCount() == 0 || std::memcmp(a.Bits, b.Bits, static_cast<size_t>(a.ByteCount())) == 0);
}

}  // namespace tbt::testing
