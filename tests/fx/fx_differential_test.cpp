// Every vector kernel of the effects against its scalar oracle, on every
// instruction set compiled into this build: random sizes (row tails of every
// length), random bytes, every clipping case of the addition, sweeps of the
// small domains, and both ways the bump lighting addresses its light.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "fx/tzr_fx.h"
#include "pixel_helpers.h"
#include "reference/fx_reference.h"
#include "support/every_target.h"

namespace tbt {
namespace {

using reference::Image;
using testing::RandomImage;
using testing::SameBytes;
using testing::View;

// The expected result of an in-place effect: a copy of `in` changed by
// `oracle`.
void Expect(const TBT& in, TBT& expected, const std::function<void(Image&)>& oracle) {
  expected.Assign(in);
  Image view = View(expected);
  oracle(view);
}

template <class PixelOp>
void EachPixel(Image& img, PixelOp op) {
  for (int32_t y = 0; y < img.height; ++y)
    for (int32_t x = 0; x < img.width; ++x) op(img.At(x, y));
}

TCurve RandomCurve(std::mt19937& rng) {
  TCurve t;
  for (uint8_t& v : t) v = static_cast<uint8_t>(rng());
  return t;
}

TBT_PER_TARGET_SUITE(FxDifferential);

TEST_P(FxDifferential, PerPixelEffectsOnRandomImages) {
  std::mt19937 rng(31);
  for (int round = 0; round < 60; ++round) {
    const int w = static_cast<int>(rng() % 70), h = static_cast<int>(rng() % 6);
    TBT in, expected, fast;
    RandomImage(in, w, h, rng);
    const TCurve curve = RandomCurve(rng);
    const double factor = static_cast<double>(rng() % 1000) / 999.0;
    const uint32_t m = OpacityFactor(factor);
    struct Effect {
      const char* name;
      std::function<void(TBT&)> fast;
      std::function<void(uint8_t*)> pixel;
    };
    const std::vector<Effect> effects = {
        {"ApplyCurve", [&](TBT& b) { TBTFX::ApplyCurve(b, curve); }, [&](uint8_t* p) { reference::CurvePixel(p, curve.data()); }},
        {"Grayscale", [](TBT& b) { TBTFX::Grayscale(b); }, [](uint8_t* p) { reference::GreyPixel(p); }},
        {"ScaleBrightness", [&](TBT& b) { TBTFX::ScaleBrightness(b, factor); }, [&](uint8_t* p) { reference::ScalePixel(p, m); }},
    };
    for (const Effect& e : effects) {
      Expect(in, expected, [&](Image& img) { EachPixel(img, e.pixel); });
      fast.Assign(in);
      e.fast(fast);
      ASSERT_TRUE(SameBytes(expected, fast)) << e.name << " " << w << "x" << h;
    }
  }
}

// Every byte value through random curves, and through every brightness
// factor m = 0..255.
TEST_P(FxDifferential, CurveAndBrightnessOverEveryByte) {
  TBT in, expected, fast;
  in.SetSize(67, 1);  // 268 bytes: every value, then a short tail
  for (int64_t i = 0; i < in.ByteCount(); ++i) in.Bits[i] = static_cast<uint8_t>(i);
  std::mt19937 rng(32);
  for (int round = 0; round < 20; ++round) {
    const TCurve curve = RandomCurve(rng);
    Expect(in, expected, [&](Image& img) { EachPixel(img, [&](uint8_t* p) { reference::CurvePixel(p, curve.data()); }); });
    fast.Assign(in);
    TBTFX::ApplyCurve(fast, curve);
    ASSERT_TRUE(SameBytes(expected, fast)) << "curve round " << round;
  }
  for (uint32_t m = 0; m < 256; ++m) {
    const double factor = (m + 0.5) / 255.0;  // truncates to m
    Expect(in, expected, [&](Image& img) { EachPixel(img, [&](uint8_t* p) { reference::ScalePixel(p, m); }); });
    fast.Assign(in);
    TBTFX::ScaleBrightness(fast, factor);
    ASSERT_TRUE(SameBytes(expected, fast)) << "m=" << m;
  }
}

// Positions that cover every clipping case along one axis.
std::vector<int> Positions(int s, int d, std::mt19937& rng) {
  return {0, -s, -s + 1, d, d - 1, -1, 1, d - s, (d - s) / 2, static_cast<int>(rng() % (d + s + 1)) - s};
}

// Random bytes with 0 and 255 planted often, so saturation and wrapping
// happen in every vector.
void RandomExtremeImage(TBT& b, int w, int h, std::mt19937& rng) {
  RandomImage(b, w, h, rng);
  for (int64_t i = 0; i < b.ByteCount(); ++i)
    if (rng() % 4 == 0) b.Bits[i] = rng() % 2 ? 255 : 0;
}

TEST_P(FxDifferential, AddImageEveryClippingCase) {
  std::mt19937 rng(33);
  for (int round = 0; round < 30; ++round) {
    const int sw = static_cast<int>(rng() % 71), sh = static_cast<int>(rng() % 9);
    const int dw = static_cast<int>(rng() % 71), dh = static_cast<int>(rng() % 9);
    TBT src, dst, expected, fast;
    RandomExtremeImage(src, sw, sh, rng);
    RandomExtremeImage(dst, dw, dh, rng);
    for (const int x : Positions(sw, dw, rng))
      for (const int y : Positions(sh, dh, rng))
        for (const bool wrap : {true, false}) {
          Expect(dst, expected, [&](Image& img) {
            reference::Blit(View(src), img, x, y, [&](const uint8_t* s, uint8_t* d) { reference::AddPixel(s, d, wrap); });
          });
          fast.Assign(dst);
          TBTFX::AddImage(fast, src, x, y, wrap);
          ASSERT_TRUE(SameBytes(expected, fast)) << (wrap ? "wrap" : "saturate") << " src " << sw << "x"
                                                 << sh << " dst " << dw << "x" << dh << " at " << x << "," << y;
        }
  }
}

// Bump bytes: mostly small offsets that land inside, some anywhere.
void RandomBumps(TBT& b, int w, int h, std::mt19937& rng) {
  RandomImage(b, w, h, rng);
  for (int64_t p = 0; p < int64_t{w} * h; ++p)
    if (rng() % 4 != 0)
      for (int c = 0; c < 2; ++c) b.Bits[4 * p + c] = static_cast<uint8_t>(static_cast<int>(rng() % 9) - 4);
}

TEST_P(FxDifferential, BumpLight) {
  std::mt19937 rng(34);
  for (int round = 0; round < 80; ++round) {
    // Half the rounds with one size for all three buffers, half with three.
    const int w = 1 + static_cast<int>(rng() % 60), h = 1 + static_cast<int>(rng() % 8);
    const auto size = [&](int s) { return round % 2 ? 1 + static_cast<int>(rng() % (s + 4)) : s; };
    TBT result, bump, light, expected;
    RandomImage(result, size(w), size(h), rng);
    RandomBumps(bump, size(w), size(h), rng);
    RandomImage(light, size(w), size(h), rng);
    Expect(result, expected, [&](Image& img) { reference::BumpLight(img, View(bump), View(light)); });
    TBTFX::ApplyBumpLight(result, bump, light);
    ASSERT_TRUE(SameBytes(expected, result))
        << "result " << result.Width << "x" << result.Height << " bump " << bump.Width << "x" << bump.Height
        << " light " << light.Width << "x" << light.Height;
  }
}

// A light row too long for 32-bit gather offsets (more than INT32_MAX / 129
// pixels): the lookups go lane by lane. Only the few pixels read are touched.
TEST_P(FxDifferential, BumpLightWithVeryLongLightRows) {
  constexpr int32_t kLongRow = INT32_MAX / 129 + 1;
  TBT light;
  light.SetSize(kLongRow, 2);
  std::mt19937 rng(35);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 40; ++x) testing::SetPixel(light, x, y, {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), 7, 0});
  TBT result, bump, expected;
  RandomImage(result, 37, 2, rng);
  RandomBumps(bump, 37, 2, rng);
  for (int x = 0; x < 37; x += 3) bump.Bits[4 * x + 1] = 1;  // from row 0 down to row 1
  Expect(result, expected, [&](Image& img) { reference::BumpLight(img, View(bump), View(light)); });
  TBTFX::ApplyBumpLight(result, bump, light);
  ASSERT_TRUE(SameBytes(expected, result));
}

// The slope pass against the literal rule (two working copies, map cleared,
// then masked), after a random brightness and contrast; sizes from 1 x 1 up,
// transparent pixels planted.
TEST_P(FxDifferential, BumpMap) {
  std::mt19937 rng(36);
  for (int round = 0; round < 60; ++round) {
    const int w = 1 + static_cast<int>(rng() % 50), h = 1 + static_cast<int>(rng() % 7);
    const auto brightness = static_cast<int8_t>(rng()), contrast = static_cast<int8_t>(rng());
    TBT input, heights, expected, fast;
    RandomImage(input, w, h, rng);
    for (int64_t p = 0; p < int64_t{w} * h; ++p)
      if (rng() % 5 == 0) input.Bits[4 * p + 3] = 0;
    const TCurve curve = TBTFX::ComposeCurves(TBTFX::BrightnessCurve(brightness), TBTFX::ContrastCurve(contrast));
    Expect(input, heights, [&](Image& img) { EachPixel(img, [&](uint8_t* p) { reference::CurvePixel(p, curve.data()); }); });
    expected.SetSize(w, h);
    Image want = View(expected);
    reference::BumpSlopes(View(heights), View(input), want);
    fast.Assign(input);
    TBTFX::MakeBumpMap(fast, brightness, contrast, 0);
    ASSERT_TRUE(SameBytes(expected, fast)) << w << "x" << h << " brightness " << int{brightness}
                                           << " contrast " << int{contrast};
  }
}

}  // namespace
}  // namespace tbt
