// How much memory a piece of code takes at its peak, measured in a forked
// child so that the measuring process's own history does not count.
#pragma once

#include <functional>

namespace tbt::testing {

struct Measured {
  long growthKb = -1;      // peak resident memory above the size before, in kB
  long result = -1;        // body's result; -2 when it raised, -1 when nothing was measured
  long milliseconds = -1;  // body's run time
};

// Runs body in a forked child and returns how far the child's peak resident
// memory rose above its resident size before body ran, together with body's
// own result. Free heap memory is returned to the system and the peak reset
// (/proc/self/clear_refs) first; where the kernel does not allow the reset,
// the inherited peak can only overstate the growth, never hide it.
Measured MeasurePeakGrowth(const std::function<long()>& body);

// Resident sizes are not the program's own under AddressSanitizer or
// ThreadSanitizer (shadow memory, quarantined blocks): measurements there
// mean nothing.
constexpr bool kResidentSizeIsMeaningful =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    false;
#else
    true;
#endif
#else
    true;
#endif

}  // namespace tbt::testing
