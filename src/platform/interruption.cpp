/*
 * Shares the stop request and the done mark between threads through two atomics.
 */
#include "platform/interruption.h"

#include <atomic>

namespace tbt {
namespace {

std::atomic<int> requested{0};
std::atomic<bool> done{false};

}  // namespace

void RequestInterruption(int Signal) {
  int none = 0;
  // Stores only over 0: after SIGINT (2), a later SIGTERM (15) changes nothing.
  requested.compare_exchange_strong(none, Signal);
}

int InterruptionSignal() { return requested.load(std::memory_order_relaxed); }

void ThrowIfInterrupted() {
  if (InterruptionSignal() != 0) throw EInterrupted();
}

void MarkWorkDone() { done = true; }

bool WorkDone() { return done; }

}  // namespace tbt
