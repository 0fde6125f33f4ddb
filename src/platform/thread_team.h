// A team of threads for fork-join regions that follow each other closely:
// the calling thread and Members - 1 workers of the team's own. Between
// regions a worker spins for a short time, so that the next region reaches
// it in the time of a cache-line round trip instead of a wake-up through the
// kernel (on virtual machines some 12 us); then it parks, so that an idle
// program uses no processor.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tbt {

class ThreadTeam {
 public:
  // Members < 1 counts as 1 (the calling thread alone, no workers).
  explicit ThreadTeam(int32_t Members);
  ~ThreadTeam();
  ThreadTeam(const ThreadTeam&) = delete;
  ThreadTeam& operator=(const ThreadTeam&) = delete;

  int32_t Members() const { return static_cast<int32_t>(workers_.size()) + 1; }
  // More members than cores: waiting members then give their core away.
  bool Crowded() const { return crowded_; }
  // The cores this process may run on (its affinity mask), at least 1.
  static int32_t Cores();

  // Calls Body(0) on this thread and Body(member) on each worker that joins
  // while Body(0) runs, and returns when every call has returned. A worker
  // may join late or not at all, so Body(0) must be able to finish the work
  // alone (or wait for the workers to join). Body must not throw. One
  // caller at a time, and not from inside Body.
  void Run(const std::function<void(int32_t Member)>& Body);

 private:
  void Work(int32_t Member);
  // Starts the next generation and wakes the workers that have parked.
  void Publish();
  // Waits, spinning then parked, until the generation is no longer Seen,
  // and returns the generation it then read.
  uint32_t WaitForRegion(uint32_t Seen);
  // Joins the region of generation Generation if it is still open.
  bool Enter(uint32_t Generation);

  bool crowded_;
  // Counts the regions, and last the team's end. Only the caller changes it.
  std::atomic<uint32_t> generation_{0};
  // The region's generation (high half), whether it is closed to workers
  // (kClosed) and how many workers are inside it (the low bits).
  std::atomic<uint64_t> gate_{0};
  // Set before the generation that ends the team.
  std::atomic<bool> stopping_{false};
  // The workers that may be asleep on wake_ (each raises it under
  // parkLock_ before it reads the generation for the last time).
  std::atomic<int32_t> parked_{0};
  std::mutex parkLock_;
  std::condition_variable wake_;
  // The region's body, set before its generation is published.
  const std::function<void(int32_t)>* body_ = nullptr;
  std::vector<std::jthread> workers_;
};

}  // namespace tbt
