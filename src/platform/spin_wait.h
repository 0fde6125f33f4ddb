// Busy waiting for another thread, for waits shorter than the few
// microseconds that putting a thread to sleep and waking it costs; a wait
// that runs longer gives its core away between checks.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

namespace tbt {

// Tells the core this is a spin loop: it gives the other hardware thread of
// the core its resources and avoids a memory-order stall on leaving.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// How long a wait spins before it starts giving its core away. Far longer
// than a hand-over between two running threads (under a microsecond), so a
// quiet machine never gets there; far shorter than the scheduler's time
// slice (milliseconds), which a thread waited for that has lost its core
// (to another program, another team, a CPU quota) might otherwise wait out
// while this one holds a core.
inline constexpr std::chrono::microseconds kSpinBeforeYield{50};

// Spins until Ready() holds, giving the core away after every few checks
// once the wait has lasted kSpinBeforeYield, or from the start when Crowded
// (more threads than cores: the thread waited for may need this one's
// core). With a Budget, gives up once that much time has passed and returns
// whether Ready() held. The clock is read every few checks only, and first
// after a few checks, which is when the wait starts to count.
template <class Ready>
bool SpinUntil(Ready ready, bool Crowded, std::chrono::nanoseconds Budget = std::chrono::nanoseconds::max()) {
  constexpr int32_t kChecksPerLook = 64;
  bool yield = Crowded;
  std::chrono::steady_clock::time_point start{};
  for (bool first = true;; first = false) {
    for (int32_t i = 0; i < kChecksPerLook; ++i) {
      if (ready()) return true;
      CpuRelax();
    }
    if (yield) std::this_thread::yield();
    const auto now = std::chrono::steady_clock::now();
    if (first) start = now;
    const auto waited = now - start;
    if (waited >= Budget) return ready();
    yield = yield || waited >= kSpinBeforeYield;
  }
}

}  // namespace tbt
