// A counter for tests: a settable frequency (or none at all), and a clock
// that advances by a fixed number of ticks at every read.
#pragma once

#include <cstdint>

#include "platform/counter.h"

namespace tbt {

class FakeCounter final : public Counter {
 public:
  explicit FakeCounter(int64_t ticksPerRead = 1000, int64_t frequency = 1'000'000, bool present = true)
      : ticksPerRead_(ticksPerRead), frequency_(frequency), present_(present) {}

  bool Frequency(int64_t& ticksPerSecond) const override {
    ticksPerSecond = frequency_;
    return present_;
  }
  int64_t Now() override { return now_ += ticksPerRead_; }

 private:
  int64_t ticksPerRead_, frequency_;
  bool present_;
  int64_t now_ = 0;
};

}  // namespace tbt
