// Shared pieces of the kernel benchmarks: the benchmark's sizes, noise
// buffers and pixel-rate counters.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "pixel/tzr_bitmap.h"
#include "pixel/streaming_loop.h"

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

inline void SetPixelRate(benchmark::State& state, int64_t pixelsPerIteration) {
  state.counters["pix/s"] =
      benchmark::Counter(static_cast<double>(pixelsPerIteration), benchmark::Counter::kIsIterationInvariantRate);
}

// Times draw(source, destination) on two w x h noise buffers.
template <class Draw>
void RunOnNoise(benchmark::State& state, int w, int h, Draw draw) {
  TBT src, dst;
  FillNoise(src, w, h, 1);
  FillNoise(dst, w, h, 2);
  for (auto _ : state) {
    draw(src, dst);
    benchmark::ClobberMemory();
  }
  SetPixelRate(state, int64_t{w} * h);
}

// The same at the benchmark's size given by the state's arguments.
template <class Draw>
void RunSameSize(benchmark::State& state, Draw draw) {
  RunOnNoise(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), draw);
}

}  // namespace tbt::bench
