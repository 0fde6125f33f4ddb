// TBTFX: the library's image effects. Tone curves and the per-pixel effects
// built on them (curve, noise, grey, brightness), and the bump lighting
// (bump maps, lighting through them, byte-wise image addition).
// The class keeps no state; every operation works on the buffers it is given.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>

#include "../pixel/bands.h"
#include "../pixel/tzr_bitmap.h"

namespace tbt {

// A tone curve: entry i is the output byte for input byte i.
using TCurve = std::array<uint8_t, 256>;

class TBTFX {
 public:
  TBTFX() = delete;  // no state: every operation is static

  // Fills entries FromIndex..ToIndex with a 16.16 fixed-point ramp from
  // FromValue spreading ToValue - FromValue + 1 levels, so an ascending ramp
  // ends on ToValue (or ToValue + 1, stored as 255 when it is 256). Nothing is
  // written when ToIndex <= FromIndex.
  static void LinearRamp(TCurve& Curve, uint8_t FromIndex, uint8_t FromValue, uint8_t ToIndex, uint8_t ToValue);
  // Darker below 0, brighter above; amounts beyond 255 act as 255.
  static TCurve BrightnessCurve(int32_t Amount);
  // Flatter (down to constant 128 at -128, then inverted) below 0, steeper
  // above and a threshold from 128 on; amounts beyond 255 act as 255.
  static TCurve ContrastCurve(int32_t Amount);
  // The curve applying First, then each of Then in order. Every curve is taken
  // by value, so the result may be assigned back to any of them.
  template <class... More>
    requires(std::same_as<More, TCurve> && ...)
  static TCurve ComposeCurves(TCurve First, More... Then) {
    (Chain(First, Then), ...);
    return First;
  }

  // Every byte of every pixel, alpha included, becomes its curve entry.
  static void ApplyCurve(PixelView Buffer, const TCurve& Curve);
  // Adds Random(Amount) - Amount div 2 to B, G and R of every pixel, clamped
  // to 0..255: one draw per pixel for all three (Monochrome) or one per
  // channel in the order B, G, R. Alpha stays.
  static void AddNoise(TBT& Buffer, int32_t Amount, bool Monochrome);
  // R, G and B become (R + 4G + 3B) >> 3; alpha stays.
  static void Grayscale(PixelView Buffer);
  // Every byte, alpha included, becomes (byte * m) >> 8 with
  // m = Trunc(Factor * 255) reduced to its low 8 bits.
  static void ScaleBrightness(PixelView Buffer, double Factor);

  // Replaces a grey height image (height in byte 0) by its bump map: signed
  // slopes dx, dy in bytes 0 and 1, byte 2 zero, byte 3 the image's alpha,
  // and all zero where that alpha is 0. The heights first pass through the
  // brightness then the contrast curve and get monochrome noise.
  static void MakeBumpMap(TBT& Bitmap, int8_t Brightness, int8_t Contrast, int8_t Noise);
  // Raises Result's R, G and B to the light found at each pixel shifted by
  // its bump offsets (the unshifted light where the shifted position is not
  // strictly inside). Alpha stays.
  static void ApplyBumpLight(PixelView Result, ConstPixelView BumpMap, ConstPixelView Light);
  // The same lighting for the rows of Rows only (clipped to the area), each
  // exactly as the whole call lights it: one band of a band-parallel run.
  static void ApplyBumpLightRows(PixelView Result, ConstPixelView BumpMap, ConstPixelView Light, Band Rows);
  // Adds Source's bytes, alpha included, onto Dest with Source's top-left
  // pixel at (X, Y), clipped like every blit: modulo 256 (Wrap) or
  // saturating at 255.
  static void AddImage(PixelView Dest, ConstPixelView Source, int32_t X, int32_t Y, bool Wrap);
  static void AddImageSaturated(PixelView Dest, ConstPixelView Source, int32_t X, int32_t Y);

 private:
  // Result[r] = Next[Result[r]] for every entry.
  static void Chain(TCurve& Result, const TCurve& Next);
};

}  // namespace tbt
