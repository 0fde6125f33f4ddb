// The game scene's 640x480 frames drawn in bands on 1 and 2 threads, as
// tbtbench's Test 4 draws them (frames per second). The sprite model is
// rendered once; each iteration times 20 frames by the scene's own clock,
// so loading the assets is left out. Argument: threads.
#include <optional>
#include <stdexcept>
#include <string>

#include "app/core/bench_core.h"
#include "bench_support.h"
#include "platform/counter.h"

namespace tbt::bench {
namespace {

constexpr int32_t kFrames = 20;

BenchOptions SeedOne() {
  BenchOptions options;
  options.Seed = 1;
  return options;
}

// One core with its model, made on first use: only this benchmark needs it.
struct Scene {
  MonotonicCounter counter;
  BenchCore core{counter, SeedOne()};
  Scene() {
    core.LoadSpriteModel();
    if (!core.WaitForModel()) throw std::runtime_error("the sprite model did not complete");
  }
};

void BM_GameScene(benchmark::State& state) {
  static std::optional<Scene> scene;
  static std::string error;
  if (!scene && error.empty()) {
    try {
      scene.emplace();
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  if (!scene) {
    state.SkipWithError(error.c_str());
    return;
  }
  BenchCore& core = scene->core;
  const RunSettings settings{.Threads = static_cast<int32_t>(state.range(0))};
  for (auto _ : state) {
    core.RunGameScene(640, 480, kFrames, false, settings);
    state.SetIterationTime(core.Results().back().Seconds);
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(kFrames), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_GameScene)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tbt::bench
