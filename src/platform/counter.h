// The high-resolution counter the benchmark times with. An interface so that
// tests can supply fixed ticks or no counter at all.
#pragma once

#include <cstdint>

namespace tbt {

class Counter {
 public:
  virtual ~Counter() = default;
  // Ticks per second; false when the machine has no such counter.
  virtual bool Frequency(int64_t& ticksPerSecond) const = 0;
  virtual int64_t Now() = 0;
};

// The monotonic clock, in nanoseconds.
class MonotonicCounter final : public Counter {
 public:
  bool Frequency(int64_t& ticksPerSecond) const override;
  int64_t Now() override;
};

}  // namespace tbt
