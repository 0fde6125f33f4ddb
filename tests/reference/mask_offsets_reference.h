// Scalar oracle of MaskOffsets, written from its formula one pixel at a time.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/numeric.h"

namespace tbt::reference {

// Offset byte v (signed) faded by coverage k: Trunc(v * m), m = k / 255 as a
// double, the product taken exactly (extended precision).
inline uint8_t FadedOffsetFormula(uint8_t v, uint8_t k) {
  const double m = k / 255.0;
  return static_cast<uint8_t>(Trunc(Extended(static_cast<int8_t>(v)) * m));
}

// The formula over all 65536 (k, v) pairs, computed once: where extended
// precision is emulated (aarch64) each product is a multiple-precision one,
// and the exhaustive tests ask for millions of them.
inline uint8_t FadedOffset(uint8_t v, uint8_t k) {
  static const std::array<std::array<uint8_t, 256>, 256> faded = [] {
    std::array<std::array<uint8_t, 256>, 256> table{};
    for (int k = 0; k < 256; ++k) {
      for (int v = 0; v < 256; ++v) {
        table[k][v] = FadedOffsetFormula(static_cast<uint8_t>(v), static_cast<uint8_t>(k));
      }
    }
    return table;
  }();
  return faded[k][v];
}

// Offsets pixel g under heights alpha f: where either alpha is 0 all four
// bytes become 0; where both are 255 the pixel stays; otherwise bytes 0 and 1
// fade with min(f, g alpha), bytes 2 and 3 stay.
inline void MaskOffsetPixel(uint8_t f, uint8_t* g) {
  if (f == 0 || g[3] == 0) {
    std::memset(g, 0, 4);
  } else if (f != 255 || g[3] != 255) {
    const uint8_t k = std::min(f, g[3]);
    for (int i = 0; i < 2; ++i) g[i] = FadedOffset(g[i], k);
  }
}

}  // namespace tbt::reference
