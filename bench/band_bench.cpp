// Band-parallel drawing: the 1600x1200 blends and the streaming loop on 1
// and more threads (the loop's gain from a second thread is what main
// memory leaves the blends), and DrawAlphaMMX split into bands at small
// sizes, which sets BandRunner::kMinBandPixels: the size at which two
// threads start to beat one. Arguments: width, height, threads.
#include "bench_support.h"
#include "pixel/bands.h"

namespace tbt::bench {
namespace {

// Times draw(source, band, top) over the bands of a w x h destination.
// Split: every band worth splitting (the threshold left out of the figure).
template <class Draw>
void RunInBands(benchmark::State& state, bool split, Draw draw) {
  const BandRunner runner(static_cast<int32_t>(state.range(2)), split ? 1 : BandRunner::kMinBandPixels);
  RunSameSize(state, [&](const TBT& src, TBT& dst) {
    runner.Run(dst, [&](PixelView band, int32_t top) { draw(src, band, top); });
  });
  state.counters["threads"] = static_cast<double>(runner.Threads());
}

void Large(benchmark::internal::Benchmark* b) {
  for (const int threads : {1, 2}) b->Args({1600, 1200, threads});
  b->UseRealTime();
}
void Small(benchmark::internal::Benchmark* b) {
  for (const int side : {32, 64, 96, 128, 192, 256})
    for (const int threads : {1, 2}) b->Args({side, side, threads});
  b->UseRealTime();
}

void BM_BandedStreamingLoop(benchmark::State& s) {
  RunInBands(s, false, [](const TBT& src, PixelView band, int32_t top) { StreamingLoop(src, band, top); });
}
void BM_BandedDrawTransparent(benchmark::State& s) {
  RunInBands(s, false, [](const TBT& src, PixelView band, int32_t top) { src.DrawTransparent(band, 0, -top, 255); });
}
void BM_BandedDrawAlpha(benchmark::State& s) {
  RunInBands(s, false, [](const TBT& src, PixelView band, int32_t top) { src.DrawAlpha(band, 0, -top); });
}
void BM_BandedDrawAlphaMMX(benchmark::State& s) {
  RunInBands(s, false, [](const TBT& src, PixelView band, int32_t top) { src.DrawAlphaMMX(band, 0, -top); });
}
void BM_BandedDrawAlphaRange(benchmark::State& s) {
  RunInBands(s, false, [](const TBT& src, PixelView band, int32_t top) { src.DrawAlphaRange(band, 0, -top, 0.7); });
}
void BM_BandSplitThreshold(benchmark::State& s) {
  RunInBands(s, true, [](const TBT& src, PixelView band, int32_t top) { src.DrawAlphaMMX(band, 0, -top); });
}

BENCHMARK(BM_BandedStreamingLoop)->Apply(Large);
BENCHMARK(BM_BandedDrawTransparent)->Apply(Large);
BENCHMARK(BM_BandedDrawAlpha)->Apply(Large);
BENCHMARK(BM_BandedDrawAlphaMMX)->Apply(Large);
BENCHMARK(BM_BandedDrawAlphaRange)->Apply(Large);
BENCHMARK(BM_BandSplitThreshold)->Apply(Small);

}  // namespace
}  // namespace tbt::bench
