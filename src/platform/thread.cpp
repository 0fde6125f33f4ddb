#include "platform/thread.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>

namespace tbt {
namespace {

struct PendingCall {
  const std::function<void()>* call = nullptr;
  bool done = false;
  bool cancelled = false;
  std::exception_ptr error;
};

// The process-wide queue of synchronous calls and the count of live workers.
struct SyncState {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<PendingCall*> pending;
  std::function<void()> wakeUp;
  bool shutDown = false;
  int live = 0;
};

SyncState& State() {
  // Never destroyed: a worker may still be ending while statics go away.
  static auto* state = new SyncState;
  return *state;
}

// A worker counted by Start is no longer live: it has ended, or it never
// started.
void NoLongerLive() {
  SyncState& s = State();
  std::lock_guard lock(s.mutex);
  --s.live;
  s.changed.notify_all();
}

}  // namespace

EThreadCancelled::EThreadCancelled() : Exception("Thread cancelled at shutdown") {}

bool CheckSynchronize() {
  SyncState& s = State();
  std::unique_lock lock(s.mutex);
  bool ran = false;
  while (!s.pending.empty()) {
    PendingCall* p = s.pending.front();
    s.pending.pop_front();
    lock.unlock();
    try {
      (*p->call)();
    } catch (...) {
      p->error = std::current_exception();
    }
    lock.lock();
    p->done = true;
    ran = true;
    s.changed.notify_all();
  }
  return ran;
}

bool WaitForSynchronize(std::chrono::milliseconds timeout) {
  SyncState& s = State();
  std::unique_lock lock(s.mutex);
  s.changed.wait_for(lock, timeout, [&] { return !s.pending.empty() || s.live == 0; });
  return !s.pending.empty();
}

void SetSynchronizeWakeUp(std::function<void()> wakeUp) {
  SyncState& s = State();
  std::lock_guard lock(s.mutex);
  s.wakeUp = std::move(wakeUp);
}

void ShutdownThreads() {
  SyncState& s = State();
  std::unique_lock lock(s.mutex);
  s.shutDown = true;
  for (PendingCall* p : s.pending) p->cancelled = true;
  s.pending.clear();
  s.changed.notify_all();
  s.changed.wait(lock, [&] { return s.live == 0; });
}

void ReopenThreads() {
  SyncState& s = State();
  std::lock_guard lock(s.mutex);
  s.shutDown = false;
}

int LiveThreadCount() {
  SyncState& s = State();
  std::lock_guard lock(s.mutex);
  return s.live;
}

Thread::Thread() = default;

Thread::~Thread() {
  terminated_ = true;
  // A self-deleting thread has detached itself; any other is joined here.
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
    else thread_.join();
  }
}

void Thread::Start() {
  SyncState& s = State();
  {
    std::lock_guard lock(s.mutex);
    ++s.live;
  }
  // Run may detach thread_ and delete this object as soon as Execute
  // returns, so it must not begin before thread_ holds the new thread. The
  // promise is shared with the worker by reference count: setting it touches
  // nothing of this object.
  std::promise<void> assigned;
  try {
    thread_ = std::thread([this, ready = assigned.get_future()] {
      ready.wait();
      Run();
    });
  } catch (...) {
    NoLongerLive();  // or shutdown and the waits for the workers never end
    throw;
  }
  assigned.set_value();
}

void Thread::WaitFor() {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void Thread::Run() {
  try {
    Execute();
  } catch (...) {
    // An error ends the worker; there is nobody to report it to.
  }
  if (FreeOnTerminate) {
    thread_.detach();
    delete this;
  }
  NoLongerLive();
}

void Thread::Synchronize(const std::function<void()>& call) {
  SyncState& s = State();
  PendingCall p;
  p.call = &call;
  std::function<void()> wakeUp;
  {
    std::unique_lock lock(s.mutex);
    if (s.shutDown) throw EThreadCancelled();
    s.pending.push_back(&p);
    wakeUp = s.wakeUp;
    s.changed.notify_all();
  }
  if (wakeUp) wakeUp();
  std::unique_lock lock(s.mutex);
  s.changed.wait(lock, [&] { return p.done || p.cancelled; });
  if (p.cancelled) throw EThreadCancelled();
  if (p.error) std::rethrow_exception(p.error);
}

}  // namespace tbt
