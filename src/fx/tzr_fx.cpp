#include "fx/tzr_fx.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "fx/tzr_fx_kernels.h"
#include "pixel/clip.h"
#include "platform/random.h"

namespace tbt {
namespace {

// An amount's ramp end mod 256, worked out on the amount's unsigned form so
// that no amount overflows: LowByte(Amount, -1) is (Amount - 1) mod 256.
uint8_t LowByte(int32_t amount, int32_t delta) {
  return static_cast<uint8_t>(static_cast<uint32_t>(amount) + static_cast<uint32_t>(delta));
}

uint8_t AtMost255(int32_t amount) { return static_cast<uint8_t>(std::min(amount, 255)); }

uint8_t ClampByte(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

void TBTFX::LinearRamp(TCurve& Curve, uint8_t FromIndex, uint8_t FromValue, uint8_t ToIndex, uint8_t ToValue) {
  const int32_t n = ToIndex - FromIndex;
  if (n <= 0) return;
  // 16.16 fixed point; b - d + 1 levels so that an ascending ramp reaches b.
  const int32_t step = (ToValue - FromValue + 1) * 65536 / n;
  int32_t acc = FromValue * 65536;
  for (int32_t k = 0; k <= n; ++k, acc += step) {
    const int32_t v = acc >> 16;
    Curve[FromIndex + k] = static_cast<uint8_t>(v == 256 ? 255 : v);
  }
}

TCurve TBTFX::BrightnessCurve(int32_t Amount) {
  TCurve t{};
  if (Amount < 0)
    LinearRamp(t, 0, 0, 255, LowByte(Amount, -1));
  else
    LinearRamp(t, 0, AtMost255(Amount), 255, 255);
  return t;
}

TCurve TBTFX::ContrastCurve(int32_t Amount) {
  TCurve t{};
  if (Amount < 0) {
    // -Amount mod 256, formed as (-1 - Amount) + 1 so that INT32_MIN does not overflow.
    LinearRamp(t, 0, LowByte(-1 - Amount, 1), 255, LowByte(Amount, -1));
    return t;
  }
  const uint8_t a = AtMost255(Amount);
  // Below a: 0; the ramp between (nothing from 128 on); from 256 - a: 255.
  std::fill(t.begin(), t.begin() + a, uint8_t{0});
  LinearRamp(t, a, 0, static_cast<uint8_t>(255 - a), 255);
  std::fill(t.end() - a, t.end(), uint8_t{255});
  return t;
}

void TBTFX::Chain(TCurve& Result, const TCurve& Next) {
  for (uint8_t& r : Result) r = Next[r];
}

void TBTFX::ApplyCurve(PixelView Buffer, const TCurve& Curve) {
  ForEachPixelRun(Buffer,
                  [&](uint8_t* pixels, size_t count) { kernels::ApplyCurvePixels(pixels, count, Curve.data()); });
}

void TBTFX::AddNoise(TBT& Buffer, int32_t Amount, bool Monochrome) {
  // Amounts of 0 or less (a noise byte of 128 and more read as signed) are
  // outside the supported range. They change nothing and draw nothing:
  // Random gives 0 for them, so the formula would shift every channel by
  // -(Amount div 2), a plain brightening rather than noise.
  if (Amount <= 0 || !Buffer.Bits) return;
  const int32_t half = Amount / 2;
  const size_t width = static_cast<size_t>(Buffer.Width);
  // One batch of draws per row, taken from the shared generator in order.
  std::vector<int32_t> draws(width * (Monochrome ? 1 : 3));
  for (int32_t y = 0; y < Buffer.Height; ++y) {
    RandomFill(Amount, std::span<int32_t>(draws));
    uint8_t* px = Buffer.Bits + static_cast<ptrdiff_t>(y) * Buffer.LineSize;
    const int32_t* r = draws.data();
    for (size_t x = 0; x < width; ++x, px += 4) {
      if (Monochrome) {
        const int32_t offset = *r++ - half;
        for (int c = 2; c >= 0; --c) px[c] = ClampByte(px[c] + offset);
      } else {
        for (int c = 2; c >= 0; --c) px[c] = ClampByte(px[c] + *r++ - half);
      }
    }
  }
}

void TBTFX::Grayscale(PixelView Buffer) { ForEachPixelRun(Buffer, kernels::GrayscalePixels); }

void TBTFX::ScaleBrightness(PixelView Buffer, double Factor) {
  // The factor follows the opacity rule of the blends: Trunc of the extended
  // product with 255, low 8 bits.
  const uint8_t factor = OpacityFactor(Factor);
  ForEachPixelRun(Buffer,
                  [&](uint8_t* pixels, size_t count) { kernels::ScaleBrightnessPixels(pixels, count, factor); });
}

void TBTFX::MakeBumpMap(TBT& Bitmap, int8_t Brightness, int8_t Contrast, int8_t Noise) {
  if (!Bitmap.Bits) return;
  // The shaped heights live in a working copy, released on every way out.
  // The map is written over Bitmap in place: each pixel's alpha is read
  // before that pixel is overwritten, so no copy of the alpha is needed.
  TBT heights;
  heights.Assign(Bitmap);
  ApplyCurve(heights, ComposeCurves(BrightnessCurve(Brightness), ContrastCurve(Contrast)));
  AddNoise(heights, Noise, true);  // a negative Noise adds none, as AddNoise says
  kernels::BumpSlopes(heights.Bits, Bitmap.Bits, Bitmap.Width, Bitmap.Height);
}

void TBTFX::ApplyBumpLight(PixelView Result, ConstPixelView BumpMap, ConstPixelView Light) {
  ApplyBumpLightRows(Result, BumpMap, Light, {0, std::min({Result.Height, BumpMap.Height, Light.Height})});
}

void TBTFX::ApplyBumpLightRows(PixelView Result, ConstPixelView BumpMap, ConstPixelView Light, Band Rows) {
  // The three buffers are meant to be of one size. When they are not, only
  // the area all three cover, from their top-left corners, is lit, each
  // buffer addressed by its own rows; shifted light positions must lie
  // strictly inside that area. With equal sizes this is the whole image.
  const int32_t w = std::min({Result.Width, BumpMap.Width, Light.Width});
  const int32_t h = std::min({Result.Height, BumpMap.Height, Light.Height});
  const int32_t top = std::max(Rows.Top, 0), bottom = std::min(Rows.Bottom, h);
  if (w <= 0 || top >= bottom) return;
  kernels::BumpLightRows(
      {Result.Bits, Result.LineSize, BumpMap.Bits, BumpMap.LineSize, Light.Bits, Light.LineSize, w, h, top, bottom});
}

void TBTFX::AddImage(PixelView Dest, ConstPixelView Source, int32_t X, int32_t Y, bool Wrap) {
  if (const auto rows = ClipRows(Source, Dest, X, Y)) kernels::AddImageRows(*rows, Wrap);
}

void TBTFX::AddImageSaturated(PixelView Dest, ConstPixelView Source, int32_t X, int32_t Y) {
  AddImage(Dest, Source, X, Y, false);
}

}  // namespace tbt
