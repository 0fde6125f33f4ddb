// The four measured blends at the benchmark's sizes, next to the streaming
// loop at the same sizes.
#include "bench_support.h"

namespace tbt::bench {
namespace {

void BM_StreamingLoop(benchmark::State& s) { RunSameSize(s, [](const TBT& a, TBT& b) { StreamingLoop(a, b); }); }
void BM_DrawTransparent(benchmark::State& s) {
  RunSameSize(s, [](const TBT& a, TBT& b) { a.DrawTransparent(b, 0, 0, 255); });
}
void BM_DrawAlpha(benchmark::State& s) { RunSameSize(s, [](const TBT& a, TBT& b) { a.DrawAlpha(b, 0, 0); }); }
void BM_DrawAlphaMMX(benchmark::State& s) { RunSameSize(s, [](const TBT& a, TBT& b) { a.DrawAlphaMMX(b, 0, 0); }); }
void BM_DrawAlphaRange(benchmark::State& s) {
  RunSameSize(s, [](const TBT& a, TBT& b) { a.DrawAlphaRange(b, 0, 0, 0.7); });
}

BENCHMARK(BM_StreamingLoop)->Apply(BenchSizes);
BENCHMARK(BM_DrawTransparent)->Apply(BenchSizes);
BENCHMARK(BM_DrawAlpha)->Apply(BenchSizes);
BENCHMARK(BM_DrawAlphaMMX)->Apply(BenchSizes);
BENCHMARK(BM_DrawAlphaRange)->Apply(BenchSizes);

}  // namespace
}  // namespace tbt::bench
