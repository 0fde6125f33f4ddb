// Worker threads with suspended creation, a synchronous call into the main
// thread and self-deletion.
//
// Synchronize queues a call and blocks until the main thread runs it in
// CheckSynchronize: the window runs it when its event loop wakes, the command
// line while it waits. At shutdown every pending and later call is released
// instead of run, so no worker stays blocked, and ShutdownThreads waits until
// every worker has ended, so none outlives what it uses.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "errors.h"

namespace tbt {

// Raised in a worker whose synchronous call was released at shutdown.
class EThreadCancelled : public Exception {
 public:
  EThreadCancelled();
};

// Runs, on the calling (main) thread, every call queued by Synchronize;
// returns whether any ran.
bool CheckSynchronize();
// Blocks up to timeout until a call is queued or no worker is left; returns
// whether a call is queued.
bool WaitForSynchronize(std::chrono::milliseconds timeout);
// Called (from the worker) whenever a call is queued, so that an event loop
// can wake up and run CheckSynchronize. Set it before starting workers.
void SetSynchronizeWakeUp(std::function<void()> wakeUp);
// Releases every pending and later synchronous call and waits until every
// started worker has ended.
void ShutdownThreads();
// Undoes ShutdownThreads, for tests that shut down more than once.
void ReopenThreads();
// Workers started and not yet ended.
int LiveThreadCount();

class Thread {
 public:
  Thread();  // created suspended: Execute does not run before Start
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Raises std::system_error, counting no worker, when the system cannot
  // start the thread.
  void Start();
  // Waits until Execute has returned; not for self-deleting threads.
  void WaitFor();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  // When set before Execute returns, the object deletes itself on its own
  // thread once Execute has returned.
  std::atomic<bool> FreeOnTerminate{false};

 protected:
  virtual void Execute() = 0;
  // Runs call on the main thread and waits for it; an exception it raises is
  // raised here. Raises EThreadCancelled after shutdown.
  void Synchronize(const std::function<void()>& call);

 private:
  void Run();

  std::thread thread_;
  std::atomic<bool> terminated_{false};
};

}  // namespace tbt
