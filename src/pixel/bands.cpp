#include "pixel/bands.h"

#include <algorithm>

#ifdef __linux__
#include <sched.h>
#endif

// oneTBB rather than a pool of our own: Debian keeps it up to date, its
// work stealing evens out bands of uneven cost (the game scene's sprites
// crowd its top rows), and a task_arena caps the threads one runner uses
// without touching the rest of the process.
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#if defined(__SANITIZE_THREAD__)
#define TBT_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TBT_THREAD_SANITIZER 1
#endif
#endif
#ifdef TBT_THREAD_SANITIZER
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>
#endif

namespace tbt {
namespace {

// More bands than threads, so that a thread that finishes early takes
// another band instead of waiting: the game scene's sprites crowd its top
// rows. Chosen with bench/'s BM_GameScene on two threads, where more bands
// per thread gained little past 16; handing each band to the thread that
// drew it last (TBB's affinity_partitioner) lost balance and frame rate.
constexpr int32_t kBandsPerThread = 16;

#ifdef TBT_THREAD_SANITIZER
// Debian's oneTBB is not built for ThreadSanitizer: it would see neither the
// hand-over of the bands inside the library nor the order its inline code
// keeps. Under the sanitizer the bands therefore run on threads of our own
// (up to Threads at once, each taking the next band), so that what it
// checks is the drawing: bands that share no written pixel, whatever runs
// them.
void RunOnPlainThreads(int32_t Threads, int32_t Bands, const std::function<void(int32_t)>& DrawBand) {
  std::atomic<int32_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  {
    std::vector<std::jthread> workers;
    for (int32_t t = 0; t < std::min(Threads, Bands); ++t)
      workers.emplace_back([&] {
        for (int32_t i; (i = next++) < Bands;) {
          try {
            DrawBand(i);
          } catch (...) {
            const std::lock_guard<std::mutex> lock(failureLock);
            if (!failure) failure = std::current_exception();
          }
        }
      });
  }
  if (failure) std::rethrow_exception(failure);
}
#endif

}  // namespace

PixelView BandOf(PixelView Image, Band Rows) {
  return {Image.Bits ? Image.Bits + int64_t{Rows.Top} * Image.LineSize : nullptr, Image.Width, Rows.Height(),
          Image.LineSize};
}

struct BandRunner::Arena {
  explicit Arena(int32_t threads) : arena(threads) {}
  tbb::task_arena arena;
};

BandRunner::BandRunner(int32_t Threads, int64_t MinBandPixels)
    : threads_(Threads < 1 ? AllThreads() : Threads),
      minBandPixels_(std::max<int64_t>(MinBandPixels, 1)),
      arena_(std::make_unique<Arena>(threads_)) {}

BandRunner::~BandRunner() = default;

// oneTBB's default concurrency may count every core of the machine, while
// its workers run only on the cores of the process's affinity mask (e.g.
// under taskset): the smaller of the two is what really runs.
int32_t BandRunner::AllThreads() {
  int32_t cores = tbb::info::default_concurrency();
#ifdef __linux__
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) cores = std::min(cores, CPU_COUNT(&allowed));
#endif
  return std::max(cores, 1);
}

int32_t BandRunner::BandCount(int32_t Width, int32_t Height) const {
  if (threads_ == 1 || Width < 1 || Height < 2) return 1;
  const int64_t worthIt = int64_t{Width} * Height / minBandPixels_;
  return static_cast<int32_t>(std::clamp<int64_t>(std::min<int64_t>(worthIt, int64_t{threads_} * kBandsPerThread), 1, Height));
}

void BandRunner::Run(int32_t Width, int32_t Height, const std::function<void(Band)>& Draw) const {
  if (Height < 1) return;
  const int32_t bands = BandCount(Width, Height);
  if (bands == 1) {
    Draw({0, Height});
    return;
  }
  const auto bandAt = [&](int32_t i) {
    return Band{static_cast<int32_t>(int64_t{Height} * i / bands), static_cast<int32_t>(int64_t{Height} * (i + 1) / bands)};
  };
#ifdef TBT_THREAD_SANITIZER
  RunOnPlainThreads(threads_, bands, [&](int32_t i) { Draw(bandAt(i)); });
#else
  arena_->arena.execute([&] { tbb::parallel_for(0, bands, [&](int32_t i) { Draw(bandAt(i)); }); });
#endif
}

void BandRunner::Run(PixelView Dest, const std::function<void(PixelView Band, int32_t Top)>& Draw) const {
  Run(Dest.Width, Dest.Height, [&](Band rows) { Draw(BandOf(Dest, rows), rows.Top); });
}

}  // namespace tbt
