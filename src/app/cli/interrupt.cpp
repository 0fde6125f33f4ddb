#include "app/cli/interrupt.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "platform/thread.h"

namespace tbt {
namespace {

sigset_t Watched() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  // A closed terminal asks the run to stop as SIGTERM does, so that its
  // temporary files are removed rather than left behind.
  sigaddset(&set, SIGHUP);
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
  bool asked = false;
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) continue;
    if (stopping_) return;
    // A second signal, while the first one's stop is still under way (a
    // write blocked on a pipe nobody reads, say), ends the process at once.
    if (asked) _exit(128 + signal);
    asked = true;
    RequestInterruption(signal);
    ShutdownThreads();
  }
}

int InterruptWatch::ExitStatus(int Status) {
  const int signal = InterruptionSignal();
  return signal != 0 && !WorkDone() ? 128 + signal : Status;
}

}  // namespace tbt
