// The game scene's small sprites: DrawAlphaMMX of a square noise image at
// 300 places on a 640x480 destination, where the scene puts its sprites, in
// pixels drawn per second. Read against BM_DrawAlphaMMX/256/256, the same
// blend on one large image, it shows what each draw's set-up, clipping and
// row ends cost. Argument: the sprite's side (the scene's sprites are 64).
#include <random>
#include <vector>

#include "bench_support.h"

namespace tbt::bench {
namespace {

constexpr int32_t kSprites = 300;

void BM_SpriteDrawAlphaMMX(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  TBT sprite, dst;
  FillNoise(sprite, side, side, 1);
  FillNoise(dst, 640, 480, 2);
  struct Place {
    int32_t x, y;
  };
  std::vector<Place> places;
  std::mt19937 rng(3);
  for (int32_t i = 0; i < kSprites; ++i)
    places.push_back({static_cast<int32_t>(rng() % 300) + 240, static_cast<int32_t>(rng() % 200)});
  for (auto _ : state) {
    for (const Place& p : places) sprite.DrawAlphaMMX(dst, p.x, p.y);
    benchmark::ClobberMemory();
  }
  SetPixelRate(state, int64_t{kSprites} * side * side);
}

BENCHMARK(BM_SpriteDrawAlphaMMX)->Arg(16)->Arg(32)->Arg(64);

}  // namespace
}  // namespace tbt::bench
