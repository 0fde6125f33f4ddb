// Ctrl-C (SIGINT), SIGTERM and SIGHUP end tbtbench cleanly: the worker is released,
// the run stops at its next clock reading, everything is destroyed in order,
// and the exit status is 128 + the signal's number.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/counter.h"
#include "platform/interruption.h"

namespace tbt {

// Takes SIGINT, SIGTERM and SIGHUP from construction to destruction. Make it before
// any other thread starts: the signals are blocked in every thread and taken
// by a watcher thread, never by an asynchronous handler. On a signal the
// watcher records it (RequestInterruption) and releases the model's worker
// (ShutdownThreads), which ends any wait for it, and leaves the main thread
// to stop at its next check. A second signal ends the process at once,
// with the same status, for a stop that does not come.
class InterruptWatch {
 public:
  InterruptWatch();
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // 128 + the signal's number once one has arrived, unless the work was
  // done before it (MarkWorkDone); else Status.
  static int ExitStatus(int Status);

 private:
  void Watch();

  std::atomic<bool> stopping_{false};
  std::thread watcher_;
};

// The monotonic clock, checking for a signal at every reading: the benchmark
// reads it around every timed loop and every game-scene frame, so a run
// stops within one of them.
class InterruptibleCounter final : public Counter {
 public:
  bool Frequency(int64_t& ticksPerSecond) const override { return clock_.Frequency(ticksPerSecond); }
  int64_t Now() override {
    ThrowIfInterrupted();
    return clock_.Now();
  }

 private:
  MonotonicCounter clock_;
};

}  // namespace tbt
