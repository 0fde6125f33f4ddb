// Shared pieces of the kernel benchmarks: noise buffers and the streaming
// loop every routine is read against (read the source, read the
// destination, write the destination, one 32-bit pixel at a time).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "pixel/tzr_bitmap.h"

namespace tbt::bench {

// The benchmark's image sizes: 256x256, 512x512 and 1600x1200.
inline void BenchSizes(benchmark::internal::Benchmark* b) {
  b->Args({256, 256})->Args({512, 512})->Args({1600, 1200});
}

inline void FillNoise(TBT& b, int w, int h, uint32_t seed) {
  b.SetSize(w, h);
  std::mt19937 rng(seed);
  for (int64_t i = 0; i < b.ByteCount(); ++i) b.Bits[i] = static_cast<uint8_t>(rng() % 255);
}

// Out-of-line so the compiler cannot fold it; vectorised by the compiler.
__attribute__((noinline)) inline void StreamingLoop(const TBT& src, TBT& dst) {
  const auto* s = reinterpret_cast<const uint32_t*>(src.Bits);
  auto* d = reinterpret_cast<uint32_t*>(dst.Bits);
  const int64_t n = int64_t{src.Width} * src.Height;
  for (int64_t i = 0; i < n; ++i) d[i] = s[i] ^ d[i];
}

inline void SetPixelRate(benchmark::State& state, int64_t pixelsPerIteration) {
  state.counters["pix/s"] =
      benchmark::Counter(static_cast<double>(pixelsPerIteration), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace tbt::bench
