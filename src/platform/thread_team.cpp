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
  stopping_.store(true);
  generation_.fetch_add(1);
  generation_.notify_all();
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

void ThreadTeam::Run(const std::function<void(int32_t Member)>& Body) {
  if (workers_.empty()) {
    Body(0);
    return;
  }
  const uint32_t generation = generation_.load(std::memory_order_relaxed) + 1;
  body_ = &Body;
  gate_.store(OpenGate(generation), std::memory_order_release);
  // Sequentially consistent with the parked count, as a parking worker
  // raises the count and then reads the generation: one of the two sees
  // the other, so a worker never sleeps through a region.
  generation_.store(generation);
  if (parked_.load() > 0) generation_.notify_all();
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

void ThreadTeam::WaitForRegion(uint32_t Seen) {
  const auto moved = [&] { return generation_.load(std::memory_order_acquire) != Seen; };
  if (SpinUntil(moved, crowded_, kIdleSpin)) return;
  parked_.fetch_add(1);
  while (generation_.load() == Seen) generation_.wait(Seen);
  parked_.fetch_sub(1);
}

void ThreadTeam::Work(int32_t Member) {
  uint32_t seen = 0;
  for (;;) {
    WaitForRegion(seen);
    if (stopping_.load()) return;
    seen = generation_.load(std::memory_order_acquire);
    if (!Enter(seen)) continue;
    (*body_)(Member);
    gate_.fetch_sub(1, std::memory_order_release);
  }
}

}  // namespace tbt
