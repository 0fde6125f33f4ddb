// The four measured blends at the benchmark's sizes, each next to its plain
// per-pixel C++ version (Plain*), and the streaming loop (vector and
// compiler-vectorised) at the same sizes.
#include "bench_support.h"
#include "pixel/plain_blits.h"

namespace tbt::bench {
namespace {

// RunSameSize fills both noise buffers once, before the timed loop, so b is not reset between
// iterations: each pass draws onto the result of the one before. Here that is harmless to the
// data, since d = s xor d applied twice gives the old d back.
void BM_StreamingLoop(benchmark::State& s) { RunSameSize(s, [](const TBT& a, TBT& b) { StreamingLoop(a, b); }); }
void BM_PlainStreamingLoop(benchmark::State& s) {
  RunSameSize(s, [](const TBT& a, TBT& b) { PlainStreamingLoop(a, b); });
}
void BM_DrawTransparent(benchmark::State& s) {
  RunSameSize(s, [](const TBT& a, TBT& b) { a.DrawTransparent(b, 0, 0, 255); });
}
void BM_DrawAlpha(benchmark::State& s) { RunSameSize(s, [](const TBT& a, TBT& b) { a.DrawAlpha(b, 0, 0); }); }
void BM_DrawAlphaMMX(benchmark::State& s) { RunSameSize(s, [](const TBT& a, TBT& b) { a.DrawAlphaMMX(b, 0, 0); }); }
void BM_DrawAlphaRange(benchmark::State& s) {
  RunSameSize(s, [](const TBT& a, TBT& b) { a.DrawAlphaRange(b, 0, 0, 0.7); });
}
// The Plain* versions take the same offsets and constants as their counterparts (255 here, 0.7 for
// DrawAlphaRange); change both sides together or the pair no longer measures the same work.
void BM_PlainDrawTransparent(benchmark::State& s) {
  RunSameSize(s, [](const TBT& a, TBT& b) { plain::DrawTransparent(a, b, 0, 0, 255); });
}
void BM_PlainDrawAlpha(benchmark::State& s) { RunSameSize(s, [](const TBT& a, TBT& b) { plain::DrawAlpha(a, b, 0, 0); }); }
void BM_PlainDrawAlphaMMX(benchmark::State& s) {
  RunSameSize(s, [](const TBT& a, TBT& b) { plain::DrawAlphaMMX(a, b, 0, 0); });
}
void BM_PlainDrawAlphaRange(benchmark::State& s) {
  RunSameSize(s, [](const TBT& a, TBT& b) { plain::DrawAlphaRange(a, b, 0, 0, 0.7); });
}

// BenchSizes supplies the width and height that RunSameSize reads as range(0) and range(1), so a
// registration without it would have no size.
BENCHMARK(BM_StreamingLoop)->Apply(BenchSizes);
BENCHMARK(BM_PlainStreamingLoop)->Apply(BenchSizes);
BENCHMARK(BM_DrawTransparent)->Apply(BenchSizes);
BENCHMARK(BM_PlainDrawTransparent)->Apply(BenchSizes);
BENCHMARK(BM_DrawAlpha)->Apply(BenchSizes);
BENCHMARK(BM_PlainDrawAlpha)->Apply(BenchSizes);
BENCHMARK(BM_DrawAlphaMMX)->Apply(BenchSizes);
BENCHMARK(BM_PlainDrawAlphaMMX)->Apply(BenchSizes);
BENCHMARK(BM_DrawAlphaRange)->Apply(BenchSizes);
BENCHMARK(BM_PlainDrawAlphaRange)->Apply(BenchSizes);

}  // namespace
}  // namespace tbt::bench
