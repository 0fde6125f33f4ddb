// The drawing routines, read against BM_StreamingLoop
// (blend_bench.cpp): Draw and DrawAlphaMax at the benchmark's sizes (source
// and destination the same size), Downsample4 reading a source of that
// size, and DrawRotated of a 256 x 256 sprite onto a 512 x 512 canvas at
// several angles.
#include "bench_support.h"

namespace tbt::bench {
namespace {

void BM_Draw(benchmark::State& s) { RunSameSize(s, [](const TBT& a, TBT& b) { a.Draw(b, 0, 0); }); }
void BM_DrawAlphaMax(benchmark::State& s) { RunSameSize(s, [](const TBT& a, TBT& b) { a.DrawAlphaMax(b, 0, 0); }); }

// The rate counts source pixels read.
void BM_Downsample4(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  TBT src, out;
  FillNoise(src, w, h, 3);
  out.Downsample4(src);
  for (auto _ : state) {
    out.Downsample4(src);
    benchmark::ClobberMemory();
  }
  SetPixelRate(state, int64_t{w} * h);
}

// Argument: the angle in thousandths of a radian. The rate counts the
// sprite's pixels.
void BM_DrawRotated(benchmark::State& state) {
  const double angle = static_cast<double>(state.range(0)) / 1000.0;
  TBT sprite, canvas;
  FillNoise(sprite, 256, 256, 4);
  FillNoise(canvas, 512, 512, 5);
  for (auto _ : state) {
    sprite.DrawRotated(canvas, 256, 256, 128, 128, angle);
    benchmark::ClobberMemory();
  }
  SetPixelRate(state, int64_t{256} * 256);
}

BENCHMARK(BM_Draw)->Apply(BenchSizes);
BENCHMARK(BM_DrawAlphaMax)->Apply(BenchSizes);
BENCHMARK(BM_Downsample4)->Apply(BenchSizes);
// 0, 0.3 rad, pi/4, pi/2, 2 rad and pi.
BENCHMARK(BM_DrawRotated)->Arg(0)->Arg(300)->Arg(785)->Arg(1571)->Arg(2000)->Arg(3142);

}  // namespace
}  // namespace tbt::bench
