// The process-wide pseudo-random generator. It is shared by the main thread
// and the rotation worker, so every draw is serialised by a mutex; RandomFill
// draws a whole batch under one lock for the hot noise loops.
#pragma once

#include <cstdint>
#include <span>

namespace tbt {

// Seeds from the clock.
void Randomize();
// Seeds with a fixed value, for reproducible runs.
void SetRandomSeed(uint64_t seed);
// A uniformly distributed integer from 0 to n - 1; 0 when n <= 0.
int32_t Random(int32_t n);
// Fills out with draws of Random(n), in order, under one lock.
void RandomFill(int32_t n, std::span<int32_t> out);
void RandomFill(int32_t n, std::span<uint8_t> out);
// Fills out with draws of Random(ns[0]), Random(ns[1]), ... Random(ns[k - 1]),
// then again from ns[0], in order, under one lock: a batch of records that
// each take several draws. ns must not be empty.
void RandomFill(std::span<const int32_t> ns, std::span<int32_t> out);

}  // namespace tbt
