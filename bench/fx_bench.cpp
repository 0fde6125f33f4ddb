// The image effects at the game scene's frame size, 640x480, next to the
// streaming loop at the same size. Bump lighting runs through the bump map
// of a procedural brick wall, so its offsets are those of a real texture.
#include <algorithm>
#include <cmath>
#include <random>

#include "bench_support.h"
#include "fx/tzr_fx.h"

namespace tbt::bench {
namespace {

constexpr int kW = 640, kH = 480;

// Height image of a brick wall: 64 x 24 bricks, every other course shifted
// by half a brick, 3-pixel mortar joints sunk well below grainy faces.
void BrickHeights(TBT& b) {
  b.SetSize(kW, kH);
  std::mt19937 rng(5);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int course = y / 24, bx = (x + (course % 2) * 32) % 64, by = y % 24;
      const bool mortar = bx < 3 || by < 3;
      const auto v = static_cast<uint8_t>(mortar ? 40 + rng() % 8 : 180 + bx / 4 + rng() % 12);
      uint8_t* p = b.Bits + 4 * (static_cast<ptrdiff_t>(y) * kW + x);
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
}

// A round light: bright in the middle, fading to black at the corners.
void SpotLight(TBT& b) {
  b.SetSize(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double r = std::hypot(x - kW / 2, y - kH / 2);
      const auto v = static_cast<uint8_t>(std::max(0.0, 255.0 - r * 0.6));
      uint8_t* p = b.Bits + 4 * (static_cast<ptrdiff_t>(y) * kW + x);
      p[0] = v, p[1] = v, p[2] = static_cast<uint8_t>(v * 3 / 4), p[3] = 0;
    }
}

void BM_StreamingLoop(benchmark::State& s) { RunOnNoise(s, kW, kH, [](const TBT& a, TBT& b) { StreamingLoop(a, b); }); }
void BM_ApplyCurve(benchmark::State& s) {
  const TCurve curve = TBTFX::ComposeCurves(TBTFX::BrightnessCurve(50), TBTFX::ContrastCurve(16));
  RunOnNoise(s, kW, kH, [&](const TBT&, TBT& b) { TBTFX::ApplyCurve(b, curve); });
}
void BM_AddNoiseMonochrome(benchmark::State& s) { RunOnNoise(s, kW, kH, [](const TBT&, TBT& b) { TBTFX::AddNoise(b, 16, true); }); }
void BM_AddNoiseColour(benchmark::State& s) { RunOnNoise(s, kW, kH, [](const TBT&, TBT& b) { TBTFX::AddNoise(b, 16, false); }); }
void BM_Grayscale(benchmark::State& s) { RunOnNoise(s, kW, kH, [](const TBT&, TBT& b) { TBTFX::Grayscale(b); }); }
void BM_ScaleBrightness(benchmark::State& s) { RunOnNoise(s, kW, kH, [](const TBT&, TBT& b) { TBTFX::ScaleBrightness(b, 0.7); }); }
void BM_AddImage(benchmark::State& s) { RunOnNoise(s, kW, kH, [](const TBT& a, TBT& b) { TBTFX::AddImage(b, a, 0, 0, true); }); }
void BM_AddImageSaturated(benchmark::State& s) {
  RunOnNoise(s, kW, kH, [](const TBT& a, TBT& b) { TBTFX::AddImageSaturated(b, a, 0, 0); });
}

void BM_MakeBumpMap(benchmark::State& state) {
  TBT bricks, map;
  BrickHeights(bricks);
  for (auto _ : state) {
    map.Assign(bricks);
    TBTFX::MakeBumpMap(map, 0, 16, 8);
    benchmark::ClobberMemory();
  }
  SetPixelRate(state, int64_t{kW} * kH);
}

void BM_ApplyBumpLight(benchmark::State& state) {
  TBT bump, light, result;
  BrickHeights(bump);
  TBTFX::MakeBumpMap(bump, 0, 16, 8);
  SpotLight(light);
  FillNoise(result, kW, kH, 3);
  for (auto _ : state) {
    TBTFX::ApplyBumpLight(result, bump, light);
    benchmark::ClobberMemory();
  }
  SetPixelRate(state, int64_t{kW} * kH);
}

BENCHMARK(BM_StreamingLoop)->Name("BM_StreamingLoop/640/480");
BENCHMARK(BM_ApplyCurve);
BENCHMARK(BM_AddNoiseMonochrome);
BENCHMARK(BM_AddNoiseColour);
BENCHMARK(BM_Grayscale);
BENCHMARK(BM_ScaleBrightness);
BENCHMARK(BM_AddImage);
BENCHMARK(BM_AddImageSaturated);
BENCHMARK(BM_MakeBumpMap);
BENCHMARK(BM_ApplyBumpLight);

}  // namespace
}  // namespace tbt::bench
