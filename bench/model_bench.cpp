// Pre-rendering a rotation model: all 32 frames of a 64 x 64 sprite with a
// bump map, as the worker renders them (without handing them over), the
// preparation of the canvases that comes first, and the split of the
// frames' work over their stages, each run for all 32 angles:
// turning the 256 x 256 colour canvas, reducing it 4 x 4, and the bump pass
// (turning and reducing the bump canvas, then the 64 x 64 offset map).
#include <cmath>

#include "bench_support.h"
#include "texture/rotation_frame_renderer.h"

namespace tbt::bench {
namespace {

constexpr int kSide = 64, kFrames = 32;

// A round sprite: a colour wash inside a disc, transparent outside, with a
// dome-shaped height map of the same outline.
void RoundSprite(TZRTexture& t) {
  t.ColorMap().SetSize(kSide, kSide);
  t.BumpMap().SetSize(kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const double r = std::hypot(x - kSide / 2 + 0.5, y - kSide / 2 + 0.5) / (kSide / 2);
      if (r > 1) continue;
      const auto at = static_cast<ptrdiff_t>(4 * (y * kSide + x));
      uint8_t* c = t.ColorMap().Bits + at;
      c[0] = static_cast<uint8_t>(60 + 3 * x), c[1] = static_cast<uint8_t>(40 + 3 * y), c[2] = 90, c[3] = 255;
      uint8_t* h = t.BumpMap().Bits + at;
      h[0] = h[1] = h[2] = static_cast<uint8_t>(255 * std::sqrt(1 - r * r)), h[3] = 255;
    }
  t.HasBump = true;
  t.BumpContrast = 16;
  t.BumpNoise = 4;
}

void SetFrameRate(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kFrames); }

void BM_ModelAllFrames(benchmark::State& state) {
  TZRTexture sprite, frame;
  RoundSprite(sprite);
  for (auto _ : state) {
    RotationFrameRenderer renderer(sprite);
    for (int f = 0; f < kFrames; ++f) renderer.Render(RotationFrameRenderer::FrameAngle(f, kFrames), frame);
    benchmark::DoNotOptimize(frame.ColorMap().Bits);
  }
  SetFrameRate(state);
}

// Preparing the canvases: the sprite and its bump map enlarged four times.
void BM_ModelPrepare(benchmark::State& state) {
  TZRTexture sprite;
  RoundSprite(sprite);
  for (auto _ : state) {
    RotationFrameRenderer renderer(sprite);
    benchmark::DoNotOptimize(renderer.ColourCanvas().Bits);
  }
}

template <class Stage>
void RunStage(benchmark::State& state, Stage stage) {
  TZRTexture sprite, frame;
  RoundSprite(sprite);
  RotationFrameRenderer renderer(sprite);
  renderer.Render(0, frame);  // sizes the frame's maps, as after the first frame
  for (auto _ : state) {
    for (int f = 0; f < kFrames; ++f) stage(renderer, RotationFrameRenderer::FrameAngle(f, kFrames), frame);
    benchmark::ClobberMemory();
  }
  SetFrameRate(state);
}

void BM_ModelRotation(benchmark::State& s) {
  RunStage(s, [](RotationFrameRenderer& r, double angle, TZRTexture&) { r.RotateColour(angle); });
}
void BM_ModelReduction(benchmark::State& s) {
  RunStage(s, [](RotationFrameRenderer& r, double, TZRTexture& frame) { r.ReduceColour(frame); });
}
void BM_ModelBumpPass(benchmark::State& s) {
  RunStage(s, [](RotationFrameRenderer& r, double angle, TZRTexture& frame) { r.RenderBump(angle, frame); });
}

BENCHMARK(BM_ModelAllFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelPrepare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelRotation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelReduction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelBumpPass)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tbt::bench
