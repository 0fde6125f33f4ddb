// Scalar oracles of TBT's conversions from and to the platform's bitmap
// pixels, written from their formulas, one pixel at a time.
#pragma once

#include <cstdint>

namespace tbt::reference {

// Bytes b0, b1, b2 (blue, green, red): R = b2, G = b1, B = b0, and A = 0 for
// pure red (R 255, G 0, B 0), the key colour, A = 255 for every other colour.
inline void PixelFromBgr24(const uint8_t* in, uint8_t* out) {
  out[0] = in[2];
  out[1] = in[1];
  out[2] = in[0];
  out[3] = (in[2] == 255 && in[1] == 0 && in[0] == 0) ? 0 : 255;
}

// Red and blue change places, green and the fourth byte stay: the same
// exchange from bitmap to buffer and back.
inline void SwapRedBlue(const uint8_t* in, uint8_t* out) {
  out[0] = in[2];
  out[1] = in[1];
  out[2] = in[0];
  out[3] = in[3];
}

}  // namespace tbt::reference
