#include "platform/thread_team.h"

#include <algorithm>
#include <chrono>

#ifdef __linux__
#include <sched.h>
#endif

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

}  // namespace

ThreadTeam::ThreadTeam(int32_t Members) : crowded_(Members > Cores()) {
  for (int32_t m = 1; m < Members; ++m) workers_.emplace_back([this, m] { Work(m); });
}

ThreadTeam::~ThreadTeam() {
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

// How a worker never sleeps through a generation: the caller bumps the
// generation and then reads parked_; a parking worker, holding parkLock_,
// raises parked_ and then reads the generation. Both sides are read-modify-
// writes followed by reads, all sequentially consistent, so in their single
// order either the worker reads the new generation and does not sleep, or
// the caller reads parked_ > 0 and takes parkLock_ to notify, which it can
// only get once the worker is waiting on wake_ (or has left). (A plain store
// of the generation would do in the language's model; a read-modify-write
// is a full barrier on every processor and emulator, which keeps the
// argument free of how each one orders a store before a later load.)
void ThreadTeam::Publish() {
  generation_.fetch_add(1);
  if (parked_.load() > 0) {
    const std::lock_guard<std::mutex> hold(parkLock_);
    wake_.notify_all();
  }
}

void ThreadTeam::Run(const std::function<void(int32_t Member)>& Body) {
  if (workers_.empty()) {
    Body(0);
    return;
  }
  body_ = &Body;
  gate_.store(OpenGate(generation_.load(std::memory_order_relaxed) + 1), std::memory_order_release);
  Publish();
  Body(0);
  gate_.fetch_or(kClosed, std::memory_order_relaxed);
  SpinUntil([this] { return (gate_.load(std::memory_order_acquire) & kInside) == 0; }, crowded_);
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
  const auto moved = [&] {
    now = generation_.load(std::memory_order_acquire);
    return now != Seen;
  };
  if (SpinUntil(moved, crowded_, kIdleSpin)) return now;
  std::unique_lock<std::mutex> hold(parkLock_);
  parked_.fetch_add(1);
  wake_.wait(hold, moved);
  parked_.fetch_sub(1);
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
    (*body_)(Member);
    gate_.fetch_sub(1, std::memory_order_release);
  }
}

}  // namespace tbt
