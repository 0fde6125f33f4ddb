#include "pixel/bands.h"

#include <algorithm>

// oneTBB rather than a pool of our own: Debian keeps it up to date, its
// work stealing evens out bands of uneven cost (the game scene's sprites
// crowd its top rows), and a task_arena caps the threads one runner uses
// without touching the rest of the process.
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

namespace tbt {
namespace {

// More bands than threads, so that a thread that finishes early takes
// another band instead of waiting.
constexpr int32_t kBandsPerThread = 4;

}  // namespace

BandView::BandView(TBT& Image, Band Rows) {
  Width = Image.Width;
  Height = Rows.Height();
  LineSize = Image.LineSize;
  Bits = Image.Bits ? Image.Bits + int64_t{Rows.Top} * Image.LineSize : nullptr;
}

// The pixels belong to the image: let go of them before ~TBT frees them.
BandView::~BandView() { Bits = nullptr; }

struct BandRunner::Arena {
  explicit Arena(int32_t threads) : arena(threads) {}
  tbb::task_arena arena;
};

BandRunner::BandRunner(int32_t Threads, int64_t MinBandPixels)
    : threads_(Threads < 1 ? AllThreads() : Threads),
      minBandPixels_(std::max<int64_t>(MinBandPixels, 1)),
      arena_(std::make_unique<Arena>(threads_)) {}

BandRunner::~BandRunner() = default;

int32_t BandRunner::AllThreads() { return std::max(tbb::info::default_concurrency(), 1); }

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
  arena_->arena.execute([&] { tbb::parallel_for(0, bands, [&](int32_t i) { Draw(bandAt(i)); }); });
}

void BandRunner::Run(TBT& Dest, const std::function<void(TBT& Band, int32_t Top)>& Draw) const {
  Run(Dest.Width, Dest.Height, [&](Band rows) {
    BandView view(Dest, rows);
    Draw(view, rows.Top);
  });
}

}  // namespace tbt
