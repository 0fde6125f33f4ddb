// Busy waiting for another thread, for waits shorter than the few
// microseconds that putting a thread to sleep and waking it costs.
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

// Spins until Ready() holds, giving the core away after every few checks when
// Yield is set (more threads than cores: the thread waited for may need this
// one's core). With a Budget, gives up once that much time has passed and
// returns whether Ready() held; the clock is read every few checks only.
template <class Ready>
bool SpinUntil(Ready ready, bool Yield, std::chrono::nanoseconds Budget = std::chrono::nanoseconds::max()) {
  constexpr int32_t kChecksPerLook = 64;
  const bool timed = Budget != std::chrono::nanoseconds::max();
  const auto start = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
  for (;;) {
    for (int32_t i = 0; i < kChecksPerLook; ++i) {
      if (ready()) return true;
      CpuRelax();
    }
    if (Yield) std::this_thread::yield();
    if (timed && std::chrono::steady_clock::now() - start >= Budget) return ready();
  }
}

}  // namespace tbt
