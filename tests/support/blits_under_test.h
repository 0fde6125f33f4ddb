// TBT's clipped blits, each with the per-pixel oracle of its formula: the
// table that the differential tests and the row sweep walk.
#pragma once

#include <vector>

#include "pixel/tzr_bitmap.h"
#include "reference/blit_reference.h"
#include "reference/draw_reference.h"
#include "support/blit_differential.h"

namespace tbt::testing {

// The blends, DrawTransparent with the default key and with one whose
// colour the random pixels carry, and DrawAlphaRange at opacities whose
// factors are 127, 152 (just below the product 153) and 255.
inline std::vector<BlitUnderTest> Blends() {
  return {
      {"DrawTransparent(255)", [](const TBT& s, PixelView d, int x, int y) { s.DrawTransparent(d, x, y, 255); },
       [](const uint8_t* s, uint8_t* d) { reference::TransparentPixel(s, d, 255); }},
      {"DrawTransparent(key)", [](const TBT& s, PixelView d, int x, int y) { s.DrawTransparent(d, x, y, 0xAB030201u); },
       [](const uint8_t* s, uint8_t* d) { reference::TransparentPixel(s, d, 0xAB030201u); }},
      {"DrawAlpha", [](const TBT& s, PixelView d, int x, int y) { s.DrawAlpha(d, x, y); },
       [](const uint8_t* s, uint8_t* d) { reference::AlphaPixel(s, d, s[3]); }},
      {"DrawAlphaMMX", [](const TBT& s, PixelView d, int x, int y) { s.DrawAlphaMMX(d, x, y); },
       [](const uint8_t* s, uint8_t* d) { reference::AlphaMMXPixel(s, d); }},
      {"DrawAlphaRange(0.5)", [](const TBT& s, PixelView d, int x, int y) { s.DrawAlphaRange(d, x, y, 0.5); },
       [](const uint8_t* s, uint8_t* d) { reference::AlphaRangePixel(s, d, 127); }},
      {"DrawAlphaRange(0.6)", [](const TBT& s, PixelView d, int x, int y) { s.DrawAlphaRange(d, x, y, 0.6); },
       [](const uint8_t* s, uint8_t* d) { reference::AlphaRangePixel(s, d, 152); }},
      {"DrawAlphaRange(1.0)", [](const TBT& s, PixelView d, int x, int y) { s.DrawAlphaRange(d, x, y, 1.0); },
       [](const uint8_t* s, uint8_t* d) { reference::AlphaRangePixel(s, d, 255); }},
  };
}

// The opaque copy and the blend keeping the larger alpha.
inline std::vector<BlitUnderTest> Draws() {
  return {
      {"Draw", [](const TBT& s, PixelView d, int x, int y) { s.Draw(d, x, y); }, reference::CopyPixel},
      {"DrawAlphaMax", [](const TBT& s, PixelView d, int x, int y) { s.DrawAlphaMax(d, x, y); },
       reference::AlphaMaxPixel},
  };
}

}  // namespace tbt::testing
