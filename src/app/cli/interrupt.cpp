#include "app/cli/interrupt.h"

#include <pthread.h>
#include <signal.h>

#include "platform/thread.h"

namespace tbt {
namespace {

sigset_t Watched() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

InterruptWatch::InterruptWatch() {
  const sigset_t set = Watched();
  // Inherited by every thread started from here on, the watcher included.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  watcher_ = std::thread([this] { Watch(); });
}

InterruptWatch::~InterruptWatch() {
  stopping_ = true;
  pthread_kill(watcher_.native_handle(), SIGTERM);  // wakes the watcher
  watcher_.join();
}

void InterruptWatch::Watch() {
  const sigset_t set = Watched();
  int signal = 0;
  while (sigwait(&set, &signal) != 0) {
  }
  if (stopping_) return;
  RequestInterruption(signal);
  ShutdownThreads();
}

int InterruptWatch::ExitStatus(int Status) {
  const int signal = InterruptionSignal();
  return signal != 0 ? 128 + signal : Status;
}

}  // namespace tbt
