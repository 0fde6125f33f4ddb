/*
 * Reads the steady clock as nanosecond ticks, so only the difference between two readings means a
 * time.
 */
#include "platform/counter.h"

#include <chrono>

namespace tbt {

bool MonotonicCounter::Frequency(int64_t& ticksPerSecond) const {
  ticksPerSecond = 1'000'000'000;
  return true;
}

int64_t MonotonicCounter::Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace tbt
