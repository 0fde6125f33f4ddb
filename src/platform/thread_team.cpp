#include "platform/thread_team.h"

#include <algorithm>
#include <chrono>
#include <optional>

#ifdef __linux__
#include <sched.h>
#endif

#include "platform/cpu_quota.h"
#include "platform/spin_wait.h"

namespace tbt {
namespace {

constexpr uint64_t kClosed = uint64_t{1} << 31;
constexpr uint64_t kInside = kClosed - 1;

// How long a worker spins after a region before it parks. It covers the
// gaps of a busy run: two draws in a row (under a microsecond), two passes
// of the game scene or its frames (the random sprites between them take a
// few microseconds); while it lasts the worker keeps its core busy.
constexpr std::chrono::microseconds kIdleSpin{200};

uint64_t OpenGate(uint32_t generation) { return uint64_t{generation} << 32; }
uint32_t GenerationOf(uint64_t gate) { return static_cast<uint32_t>(gate >> 32); }

bool MoreMembersThanProcessors(int32_t members) {
  const std::optional<double> quota = CpuQuota();
  return members > ThreadTeam::Cores() || (quota && *quota < members);
}

}  // namespace

// The region as the caller holds it open: on every way out of Run, its
// normal end or a throw of Body(0), the gate closes and the workers inside
// leave before Body, which is the caller's, goes away; and no late worker's
// leaving can count against the next region's gate.
class ThreadTeam::OpenRegion {
 public:
  // Failure receives the lowest worker's exception when the region ends.
  OpenRegion(ThreadTeam& team, const std::function<void(int32_t)>& body, std::exception_ptr& failure)
      : team_(team), failure_(failure) {
    team_.body_ = &body;
    team_.gate_.store(OpenGate(team_.generation_.load(std::memory_order_relaxed) + 1), std::memory_order_release);
  }
  ~OpenRegion() {
    team_.gate_.fetch_or(kClosed, std::memory_order_relaxed);
    SpinUntil([this] { return (team_.gate_.load(std::memory_order_acquire) & kInside) == 0; }, team_.crowded_);
    // Each worker's slot, written before its leaving release that the
    // acquire above read; emptied for the next region.
    for (std::exception_ptr& thrown : team_.failures_) {
      if (!thrown) continue;
      if (!failure_) failure_ = thrown;
      thrown = nullptr;
    }
  }
  OpenRegion(const OpenRegion&) = delete;
  OpenRegion& operator=(const OpenRegion&) = delete;

 private:
  ThreadTeam& team_;
  std::exception_ptr& failure_;
};

ThreadTeam::ThreadTeam(int32_t Members)
    : crowded_(MoreMembersThanProcessors(Members)), failures_(static_cast<size_t>(std::max(Members - 1, 0))) {
  workers_.reserve(failures_.size());
  try {
    for (int32_t m = 1; m < Members; ++m) workers_.emplace_back([this, m] { Work(m); });
  } catch (...) {
    Stop();
    throw;
  }
}

ThreadTeam::~ThreadTeam() { Stop(); }

void ThreadTeam::Stop() {
  // Published by the generation's release below: a worker that reads that
  // generation sees the flag.
  stopping_.store(true, std::memory_order_relaxed);
  Publish();
  workers_.clear();  // joins them
}

int32_t ThreadTeam::Cores() {
  int32_t cores = static_cast<int32_t>(std::thread::hardware_concurrency());
#ifdef __linux__
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) cores = CPU_COUNT(&allowed);
#endif
  return std::max(cores, 1);
}

bool ThreadTeam::IsWorkerThread() const {
  const std::thread::id me = std::this_thread::get_id();
  return std::any_of(workers_.begin(), workers_.end(), [&](const std::jthread& w) { return w.get_id() == me; });
}

// How a worker never sleeps through a generation. The caller bumps the
// generation and then reads parked_; a parking worker, holding parkLock_,
// raises parked_ and then reads the generation. Each side writes one
// variable and then reads the other's, the store-buffering shape, and only
// sequential consistency forbids both reads from missing the other side's
// write, so all four are seq_cst. They then stand in one total order that
// keeps each thread's program order: if the caller's read of parked_ comes
// before the worker's raise, the caller's bump comes before the worker's
// read, which returns it, and the worker does not sleep; otherwise the
// caller reads parked_ > 0 and takes parkLock_, which it gets only once the
// worker waits on wake_ (or has left), and notifies it. An acquire read on
// either side would let both miss. On the processors:
// - x86-64: the read-modify-writes are lock-prefixed, full barriers that no
//   later read passes; a seq_cst load is a plain load.
// - arm64: the read-modify-writes are LDADDAL (or LDAXR/STLXR loops) and
//   the seq_cst loads LDAR, which no processor performs before an earlier
//   release write of its thread. An acquire load may compile to LDAPR
//   (FEAT_RCPC), which may be performed before it: hence the worker's last
//   read of the generation is seq_cst, not acquire.
// The worker's spinning reads before it parks need only acquire: a miss
// there is caught by the read under the lock.
void ThreadTeam::Publish() {
  generation_.fetch_add(1, std::memory_order_seq_cst);
  if (parked_.load(std::memory_order_seq_cst) == 0) return;
  // Taking the lock is what waits for a parking worker to reach wake_;
  // notifying after releasing it spares the woken worker a wait for it.
  { const std::lock_guard<std::mutex> reached(parkLock_); }
  wake_.notify_all();
}

void ThreadTeam::Run(const std::function<void(int32_t Member)>& Body) {
  const OneCallAtATime::Admitted admitted = caller_.Admit("ThreadTeam::Run", [this] { return IsWorkerThread(); });
  if (workers_.empty()) {
    Body(0);
    return;
  }
  std::exception_ptr workerFailure;
  {
    const OpenRegion region(*this, Body, workerFailure);
    Publish();
    Body(0);
  }
  if (workerFailure) std::rethrow_exception(workerFailure);
}

bool ThreadTeam::Enter(uint32_t Generation) {
  uint64_t gate = gate_.load(std::memory_order_relaxed);
  do {
    if (GenerationOf(gate) != Generation || (gate & kClosed) != 0) return false;
  } while (!gate_.compare_exchange_weak(gate, gate + 1, std::memory_order_acquire, std::memory_order_relaxed));
  return true;
}

uint32_t ThreadTeam::WaitForRegion(uint32_t Seen) {
  uint32_t now = Seen;
  const auto movedPast = [&](std::memory_order order) {
    now = generation_.load(order);
    return now != Seen;
  };
  if (SpinUntil([&] { return movedPast(std::memory_order_acquire); }, crowded_, kIdleSpin)) return now;
  std::unique_lock<std::mutex> hold(parkLock_);
  parked_.fetch_add(1, std::memory_order_seq_cst);
  wake_.wait(hold, [&] { return movedPast(std::memory_order_seq_cst); });
  parked_.fetch_sub(1, std::memory_order_seq_cst);
  return now;
}

// A worker decides from one reading of the generation both whether the team
// ends and which region to join, and next waits for a generation after that
// one. (Reading it again after the check of stopping_ could return the
// generation that ends the team, and the worker would wait for one after
// it, which never comes: the destructor would join it forever.)
void ThreadTeam::Work(int32_t Member) {
  for (uint32_t seen = 0;;) {
    seen = WaitForRegion(seen);
    if (stopping_.load(std::memory_order_relaxed)) return;
    if (!Enter(seen)) continue;
    try {
      (*body_)(Member);
    } catch (...) {
      failures_[static_cast<size_t>(Member - 1)] = std::current_exception();
    }
    gate_.fetch_sub(1, std::memory_order_release);
  }
}

}  // namespace tbt
