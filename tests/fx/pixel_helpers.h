// Pixel-level helpers shared by the effect tests.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <random>

#include "pixel/tzr_bitmap.h"
#include "support/pixels.h"

namespace tbt::testing {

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

}  // namespace tbt::testing
