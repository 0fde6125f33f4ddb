// Band-parallel drawing: the 1600x1200 blends and the streaming loop on 1
// and more threads (the loop's gain from a second thread is what main
// memory leaves the blends), the fork-join cost of an empty split, and
// DrawAlphaMMX at small sizes, where the runner splits a draw only once each
// band's work is well above that cost: two threads are never slower there
// than one. Arguments: width, height, threads.
#include "bench_support.h"
#include "pixel/bands.h"

namespace tbt::bench {
namespace {

// Times draw(source, band, top) over the bands of a w x h destination.
template <class Draw>
void RunInBands(benchmark::State& state, Draw draw) {
  BandRunner runner(static_cast<int32_t>(state.range(2)));
  RunSameSize(state, [&](const TBT& src, TBT& dst) {
    runner.Run(dst, [&](PixelView band, int32_t top) { draw(src, band, top); });
  });
  state.counters["threads"] = static_cast<double>(runner.Threads());
  state.counters["bands"] =
      static_cast<double>(runner.BandCount(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1))));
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
  RunInBands(s, [](const TBT& src, PixelView band, int32_t top) { StreamingLoop(src, band, top); });
}
void BM_BandedDrawTransparent(benchmark::State& s) {
  RunInBands(s, [](const TBT& src, PixelView band, int32_t top) { src.DrawTransparent(band, 0, -top, 255); });
}
void BM_BandedDrawAlpha(benchmark::State& s) {
  RunInBands(s, [](const TBT& src, PixelView band, int32_t top) { src.DrawAlpha(band, 0, -top); });
}
void BM_BandedDrawAlphaMMX(benchmark::State& s) {
  RunInBands(s, [](const TBT& src, PixelView band, int32_t top) { src.DrawAlphaMMX(band, 0, -top); });
}
void BM_BandedDrawAlphaRange(benchmark::State& s) {
  RunInBands(s, [](const TBT& src, PixelView band, int32_t top) { src.DrawAlphaRange(band, 0, -top, 0.7); });
}
// The fork-join cost alone: one empty band per thread, split every time.
void BM_BandForkJoin(benchmark::State& state) {
  const auto threads = static_cast<int32_t>(state.range(0));
  BandRunner runner(threads, 1);
  for (auto _ : state) runner.Run(1, threads, [](Band rows) { benchmark::DoNotOptimize(rows); });
  state.counters["threads"] = static_cast<double>(runner.Threads());
}
void BM_BandSplitThreshold(benchmark::State& s) {
  RunInBands(s, [](const TBT& src, PixelView band, int32_t top) { src.DrawAlphaMMX(band, 0, -top); });
}

BENCHMARK(BM_BandedStreamingLoop)->Apply(Large);
BENCHMARK(BM_BandedDrawTransparent)->Apply(Large);
BENCHMARK(BM_BandedDrawAlpha)->Apply(Large);
BENCHMARK(BM_BandedDrawAlphaMMX)->Apply(Large);
BENCHMARK(BM_BandedDrawAlphaRange)->Apply(Large);
BENCHMARK(BM_BandForkJoin)->Arg(1)->Arg(2)->UseRealTime();
BENCHMARK(BM_BandSplitThreshold)->Apply(Small);

}  // namespace
}  // namespace tbt::bench
