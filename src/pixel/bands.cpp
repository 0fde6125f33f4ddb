#include "pixel/bands.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/spin_wait.h"
#include "platform/thread_team.h"

// A team of our own rather than oneTBB's scheduler: its workers sleep
// between splits, and on a virtual machine waking one costs some 12 us, more
// than a 256x256 blend; ours spin between the draws of a busy run (see
// platform/thread_team.h), and ThreadSanitizer sees all of its hand-overs.

namespace tbt {
namespace {

// Many more bands than threads, so that the threads finish close together
// (the game scene's sprites crowd its top rows), but taken in few pieces: a
// thread takes half of what is left of a run at a time, at least one band.
// Every piece clips and draws its own part of every sprite that reaches it,
// so the first, large pieces keep that set-up low, and the last, single
// bands even out the ends. With bench/'s BM_GameScene on two threads, 8
// bands per thread taken one at a time left the first thread to finish
// waiting some 70 us a frame for the other; halves of 16 or 32 bands per
// thread ran 10-13 % faster (medians of 60 rounds interleaved in one process,
// AMD EPYC virtual machine).
constexpr int32_t kBandsPerThread = 32;

// A band is split off only when its work is this many times the fork-join
// cost of empty bands. A split of real bands costs more: on the AMD EPYC
// virtual machine two 1.9 us blend bands took 4.6-4.9 us together against
// 0.5-0.9 us for empty ones (lines that change core, a slower second core).
constexpr int64_t kWorkPerForkJoin = 8;
// The cheapest band-safe work per pixel: an AVX-512 blend of rows in the
// cache does about 11 pixels per nanosecond (bench/, BM_BandSplitThreshold
// on one thread); slower instruction sets only make a split pay sooner.
constexpr int64_t kBlendPixelsPerNanosecond = 11;
// The measured threshold is kept between these: a measurement taken while
// other programs hold the cores (one thread descheduled, a worker woken
// from sleep) must not leave the whole process unable to split even a
// 1600x1200 draw, nor one so quick that it splits draws of a few rows. In
// fork-join time: from about 0.1 us to about 6 us.
constexpr int64_t kFewestSplitPixels = int64_t{1} << 13, kMostSplitPixels = int64_t{1} << 19;

// One region in which every member waits for all the others: the time a
// split costs when each thread has a core. The lower quartile of many,
// after a few that start the workers, so that a moment of other load on the
// machine does not stand for the machine.
int64_t MeasureForkJoinNanoseconds(ThreadTeam& team) {
  constexpr int32_t kWarmUp = 4, kTimed = 32;
  std::array<int64_t, kTimed> times{};
  for (int32_t i = 0; i < kWarmUp + kTimed; ++i) {
    std::atomic<int32_t> arrived{0};
    const auto start = std::chrono::steady_clock::now();
    team.Run([&](int32_t) {
      arrived.fetch_add(1);
      SpinUntil([&] { return arrived.load() == team.Members(); }, team.Crowded());
    });
    const auto took = std::chrono::steady_clock::now() - start;
    if (i >= kWarmUp)
      times[static_cast<size_t>(i - kWarmUp)] = std::chrono::duration_cast<std::chrono::nanoseconds>(took).count();
  }
  std::nth_element(times.begin(), times.begin() + kTimed / 4, times.end());
  return times[kTimed / 4];
}

// Two ends of a run of bands packed in one word, so that the thread that
// owns the run takes bands from its front and a thread that has run out
// takes them from the end nearer its own run, one compare-and-swap a piece.
// A cache line of its own, so that taking from one run does not take the
// line of another's from its owner.
class alignas(64) BandQueue {
 public:
  void Reset(int32_t First, int32_t End) { ends_.store(Pack(First, End), std::memory_order_relaxed); }
  // Takes half of the bands left (at least one) from the front, or the
  // back, as First and Count: false when none is left.
  bool Take(bool Back, int32_t& First, int32_t& Count) {
    uint64_t ends = ends_.load(std::memory_order_relaxed);
    for (;;) {
      const auto front = static_cast<int32_t>(ends >> 32), end = static_cast<int32_t>(ends & 0xFFFFFFFFu);
      if (front >= end) return false;
      Count = std::max(1, (end - front) / 2);
      First = Back ? end - Count : front;
      const uint64_t taken = Back ? Pack(front, end - Count) : Pack(front + Count, end);
      if (ends_.compare_exchange_weak(ends, taken, std::memory_order_relaxed)) return true;
    }
  }

 private:
  static uint64_t Pack(int32_t front, int32_t end) {
    return uint64_t{static_cast<uint32_t>(front)} << 32 | static_cast<uint32_t>(end);
  }
  std::atomic<uint64_t> ends_{0};
};

constexpr size_t kMaxPasses = 2;

// The exception of the throwing piece that comes first by pass and then by
// rows: the same one whichever thread drew which piece when.
class LowestFailure {
 public:
  void Keep(size_t Pass, int32_t Top) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (error_ && std::pair(pass_, top_) <= std::pair(Pass, Top)) return;
    error_ = std::current_exception();
    pass_ = Pass;
    top_ = Top;
  }
  void RethrowIfAny() const {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  std::mutex lock_;
  std::exception_ptr error_;
  size_t pass_ = 0;
  int32_t top_ = 0;
};

}  // namespace

PixelView BandOf(PixelView Image, Band Rows) {
  return {Image.Bits ? Image.Bits + int64_t{Rows.Top} * Image.LineSize : nullptr, Image.Width, Rows.Height(),
          Image.LineSize};
}

// The team and what its members share during a run: each member's run of
// bands per pass and the bands done per pass.
struct BandRunner::Team {
  explicit Team(int32_t threads) : team(threads), queues(kMaxPasses * static_cast<size_t>(threads)) {}
  ThreadTeam team;
  std::vector<BandQueue> queues;
  alignas(64) std::array<std::atomic<int32_t>, kMaxPasses> done{};
};

BandRunner::BandRunner(int32_t Threads, int64_t MinBandPixels)
    : threads_(Threads < 1 ? AllThreads() : Threads),
      minBandPixels_(MinBandPixels == kMeasured ? BandSplitPixels(threads_) : std::max<int64_t>(MinBandPixels, 1)),
      team_(threads_ > 1 ? std::make_unique<Team>(threads_) : nullptr) {}

BandRunner::~BandRunner() = default;

int32_t BandRunner::AllThreads() { return ThreadTeam::Cores(); }

int64_t BandRunner::BandSplitPixels(int32_t Threads) {
  if (Threads <= 1) return 1;
  static std::mutex lock;
  static std::map<int32_t, int64_t> measured;
  const std::lock_guard<std::mutex> hold(lock);
  auto found = measured.find(Threads);
  if (found == measured.end()) {
    ThreadTeam team(Threads);
    const int64_t forkJoin = MeasureForkJoinNanoseconds(team);
    found = measured
                .emplace(Threads, std::clamp(kWorkPerForkJoin * forkJoin * kBlendPixelsPerNanosecond,
                                             kFewestSplitPixels, kMostSplitPixels))
                .first;
  }
  return found->second;
}

int32_t BandRunner::BandCount(int32_t Width, int32_t Height, int64_t PixelCost) const {
  if (threads_ == 1 || Width < 1 || Height < 2) return 1;
  const int64_t worthIt = int64_t{Width} * Height * std::max<int64_t>(PixelCost, 1) / minBandPixels_;
  return static_cast<int32_t>(
      std::clamp<int64_t>(std::min<int64_t>(worthIt, int64_t{threads_} * kBandsPerThread), 1, Height));
}

void BandRunner::Run(int32_t Width, int32_t Height, const std::function<void(Band)>& Draw) {
  const Pass pass = [&](Band rows, int32_t) { Draw(rows); };
  const Pass* passes[] = {&pass};
  RunPasses(Width, Height, 1, passes);
}

void BandRunner::Run(int32_t Width, int32_t Height, int64_t PixelCost, const Pass& Draw) {
  const Pass* passes[] = {&Draw};
  RunPasses(Width, Height, PixelCost, passes);
}

void BandRunner::Run(int32_t Width, int32_t Height, int64_t PixelCost, const std::function<void(Band)>& First,
                     const std::function<void(Band)>& Then) {
  const Pass first = [&](Band rows, int32_t) { First(rows); }, then = [&](Band rows, int32_t) { Then(rows); };
  const Pass* passes[] = {&first, &then};
  RunPasses(Width, Height, PixelCost, passes);
}

void BandRunner::Run(PixelView Dest, const std::function<void(PixelView Band, int32_t Top)>& Draw) {
  Run(Dest.Width, Dest.Height, [&](Band rows) { Draw(BandOf(Dest, rows), rows.Top); });
}

// Member m owns the m-th run of bands of each pass. Having drawn its own, it
// takes bands from its neighbours' runs, the nearer first and from the end
// that touches its own: so on two threads each draws one block of rows in
// every pass, the blocks of the two passes mostly coincide, and a block
// moves little from one run to the next, which keeps its rows in the cache
// of the core that drew them last.
void BandRunner::RunPasses(int32_t Width, int32_t Height, int64_t PixelCost, std::span<const Pass* const> Passes) {
  const OneCallAtATime::Admitted admitted =
      caller_.Admit("BandRunner::Run", [this] { return team_ && team_->team.IsWorkerThread(); });
  if (Height < 1) return;
  const int32_t bands = BandCount(Width, Height, PixelCost);
  LowestFailure failure;
  const auto draw = [&](size_t pass, Band rows, int32_t member) {
    try {
      (*Passes[pass])(rows, member);
    } catch (...) {
      failure.Keep(pass, rows.Top);
    }
  };
  if (bands == 1) {
    for (size_t p = 0; p < Passes.size(); ++p) draw(p, {0, Height}, 0);
    failure.RethrowIfAny();
    return;
  }
  Team& shared = *team_;
  const int32_t members = threads_;
  const auto queue = [&](size_t pass, int32_t member) -> BandQueue& {
    return shared.queues[pass * static_cast<size_t>(members) + static_cast<size_t>(member)];
  };
  for (size_t p = 0; p < Passes.size(); ++p) {
    for (int32_t m = 0; m < members; ++m)
      queue(p, m).Reset(static_cast<int32_t>(int64_t{bands} * m / members),
                        static_cast<int32_t>(int64_t{bands} * (m + 1) / members));
    shared.done[p].store(0, std::memory_order_relaxed);
  }

  shared.team.Run([&](int32_t member) {
    for (size_t p = 0; p < Passes.size(); ++p) {
      int32_t ran = 0;
      const auto drain = [&](int32_t owner, bool back) {
        for (int32_t first, count; queue(p, owner).Take(back, first, count); ran += count)
          draw(p,
               {static_cast<int32_t>(int64_t{Height} * first / bands),
                static_cast<int32_t>(int64_t{Height} * (first + count) / bands)},
               member);
      };
      drain(member, false);
      for (int32_t d = 1; d < members; ++d) {
        if (member - d >= 0) drain(member - d, true);
        if (member + d < members) drain(member + d, false);
      }
      shared.done[p].fetch_add(ran, std::memory_order_release);
      // Every band of this pass is done before any of the next one starts.
      if (p + 1 < Passes.size())
        SpinUntil([&] { return shared.done[p].load(std::memory_order_acquire) == bands; }, shared.team.Crowded());
    }
  });
  failure.RethrowIfAny();
}

}  // namespace tbt
