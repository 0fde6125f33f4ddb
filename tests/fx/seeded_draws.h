// Known draws of the shared generator: seed it, record what Random gives,
// seed it again so the code under test meets the same draws.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/random.h"

namespace tbt::testing {

// The first `count` draws of Random(n) after seeding with `seed`; leaves the
// generator freshly seeded with it.
inline std::vector<int32_t> DrawsAfterSeed(uint64_t seed, int32_t n, size_t count) {
  SetRandomSeed(seed);
  std::vector<int32_t> draws(count);
  for (int32_t& d : draws) d = Random(n);
  SetRandomSeed(seed);
  return draws;
}

// Seeds the generator so that its next draws of Random(n) are `wanted`.
inline void SeedGiving(int32_t n, const std::vector<int32_t>& wanted) {
  for (uint64_t seed = 0;; ++seed)
    if (DrawsAfterSeed(seed, n, wanted.size()) == wanted) return;
}

}  // namespace tbt::testing
