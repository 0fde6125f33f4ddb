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
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/one_call_at_a_time.h"

namespace tbt {

class ThreadTeam {
 public:
  // Members < 1 counts as 1 (the calling thread alone, no workers). Starts
  // every worker, or, when one cannot start, ends the ones started and
  // rethrows the error (std::system_error).
  explicit ThreadTeam(int32_t Members);
  ~ThreadTeam();
  ThreadTeam(const ThreadTeam&) = delete;
  ThreadTeam& operator=(const ThreadTeam&) = delete;

  int32_t Members() const { return static_cast<int32_t>(workers_.size()) + 1; }
  // The members may not each have a core of their own: more members than
  // cores, or than the processors a CPU quota of the process's control group
  // allows. Waiting members then give their core away from the start.
  bool Crowded() const { return crowded_; }
  // The cores this process may run on (its affinity mask), at least 1.
  static int32_t Cores();
  // Whether the calling thread is one of the team's workers.
  bool IsWorkerThread() const;

  // Calls Body(0) on this thread and Body(member) on each worker that joins
  // while Body(0) runs, and returns when every call has returned. A worker
  // may join late or not at all, so Body(0) must be able to finish the work
  // alone (or wait for the workers to join). However Run ends, no worker is
  // left inside Body. When calls throw, the exception of the lowest member
  // that threw is rethrown here once the region has ended; the others are
  // dropped. One caller at a time, and not from inside Body: such a call
  // raises Exception and leaves the region in progress as it was.
  void Run(const std::function<void(int32_t Member)>& Body);

 private:
  class OpenRegion;
  void Work(int32_t Member);
  // Ends the team: wakes every worker with the generation that tells it to
  // return, and joins them.
  void Stop();
  // Starts the next generation and wakes the workers that have parked.
  void Publish();
  // Waits, spinning then parked, until the generation is no longer Seen,
  // and returns the generation it then read.
  uint32_t WaitForRegion(uint32_t Seen);
  // Joins the region of generation Generation if it is still open.
  bool Enter(uint32_t Generation);

  const bool crowded_;
  OneCallAtATime caller_;
  // From here to gate_, what waiting workers read, on a cache line apart
  // from the gate, which every entering and leaving worker writes.
  // Counts the regions, and last the team's end. Only the caller changes it.
  alignas(64) std::atomic<uint32_t> generation_{0};
  // Set before the generation that ends the team.
  std::atomic<bool> stopping_{false};
  // The workers that may be asleep on wake_ (each raises it under
  // parkLock_ before it reads the generation for the last time).
  std::atomic<int32_t> parked_{0};
  // The region's body, set before its generation is published.
  const std::function<void(int32_t)>* body_ = nullptr;
  // The region's generation (high half), whether it is closed to workers
  // (kClosed) and how many workers are inside it (the low bits).
  alignas(64) std::atomic<uint64_t> gate_{0};
  // The rest on lines of their own, away from the gate.
  alignas(64) std::mutex parkLock_;
  std::condition_variable wake_;
  // What each worker's call of the region threw, for the caller to rethrow
  // after the region: slot Member - 1, written by that worker only.
  std::vector<std::exception_ptr> failures_;
  std::vector<std::jthread> workers_;
};

}  // namespace tbt
