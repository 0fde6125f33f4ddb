// Band-parallel drawing: a random sequence of blits, blends and effects
// drawn in bands on several threads gives the bytes of the same sequence on
// one thread, for every thread count (more threads than cores included),
// on every instruction set, with bands down to one row and images smaller
// than the thread count.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fx/tzr_fx.h"
#include "pixel/bands.h"
#include "pixel_helpers.h"
#include "platform/errors.h"
#include "support/every_target.h"

namespace tbt {
namespace {

using testing::RandomisePixels;
using testing::SameBytes;

constexpr int32_t kThreadCounts[] = {1, 2, 3, 5, 8};

enum class Op {
  Draw,
  Transparent,
  Alpha,
  AlphaMMX,
  AlphaRange,
  AlphaMax,
  AddWrap,
  AddSaturated,
  Curve,
  Grey,
  Brightness,
  BumpLight
};
constexpr int kOpCount = static_cast<int>(Op::BumpLight) + 1;

struct Step {
  Op op;
  size_t source;
  int32_t x, y;
  double amount;
  TCurve curve;
};

// Sources of several sizes, from one pixel to larger than the destination,
// and a bump map and light of the destination's size.
struct Scene {
  std::vector<TBT> sources;
  TBT bump, light, start;
  std::vector<Step> steps;

  Scene(int32_t w, int32_t h, std::mt19937& rng) : sources(5) {
    const int32_t sizes[][2] = {{1, 1}, {7, 3}, {w / 2 + 1, h / 2 + 1}, {w + 5, h + 3}, {64, 2}};
    for (size_t i = 0; i < sources.size(); ++i) {
      sources[i].SetSize(sizes[i][0], sizes[i][1]);
      RandomisePixels(sources[i], rng);
    }
    for (TBT* b : {&bump, &light, &start}) {
      b->SetSize(w, h);
      RandomisePixels(*b, rng);
    }
    for (int i = 0; i < 60; ++i) {
      Step s{static_cast<Op>(rng() % kOpCount), rng() % sources.size(), 0, 0, (rng() % 1000) / 999.0, {}};
      const TBT& src = sources[s.source];
      s.x = static_cast<int32_t>(rng() % (w + src.Width + 1)) - src.Width;
      s.y = static_cast<int32_t>(rng() % (h + src.Height + 1)) - src.Height;
      for (uint8_t& v : s.curve) v = static_cast<uint8_t>(rng());
      steps.push_back(s);
    }
  }
};

// One step on the rows of `band` (Top row `top`) of `dest`, whose whole
// image is `whole`.
void Apply(const Scene& scene, const Step& s, TBT& whole, PixelView band, int32_t top) {
  const TBT& src = scene.sources[s.source];
  const int32_t y = s.y - top;
  switch (s.op) {
    case Op::Draw: src.Draw(band, s.x, y); break;
    case Op::Transparent: src.DrawTransparent(band, s.x, y, 0xFF); break;
    case Op::Alpha: src.DrawAlpha(band, s.x, y); break;
    case Op::AlphaMMX: src.DrawAlphaMMX(band, s.x, y); break;
    case Op::AlphaRange: src.DrawAlphaRange(band, s.x, y, s.amount); break;
    case Op::AlphaMax: src.DrawAlphaMax(band, s.x, y); break;
    case Op::AddWrap: TBTFX::AddImage(band, src, s.x, y, true); break;
    case Op::AddSaturated: TBTFX::AddImageSaturated(band, src, s.x, y); break;
    case Op::Curve: TBTFX::ApplyCurve(band, s.curve); break;
    case Op::Grey: TBTFX::Grayscale(band); break;
    case Op::Brightness: TBTFX::ScaleBrightness(band, s.amount); break;
    case Op::BumpLight: TBTFX::ApplyBumpLightRows(whole, scene.bump, scene.light, {top, top + band.Height}); break;
  }
}

// The sequence on one thread, through the plain whole-image calls.
void DrawWhole(const Scene& scene, TBT& dest) {
  dest.Assign(scene.start);
  for (const Step& s : scene.steps) {
    if (s.op == Op::BumpLight) TBTFX::ApplyBumpLight(dest, scene.bump, scene.light);
    else Apply(scene, s, dest, dest, 0);
  }
}

// Destinations from one pixel to a few hundred, heights below the largest
// thread count among them.
constexpr int32_t kSizes[][2] = {{1, 1}, {5, 3}, {64, 1}, {3, 70}, {37, 23}, {200, 130}};

TBT_PER_TARGET_SUITE(BandParallel);

TEST_P(BandParallel, RandomSequenceIsTheSameForEveryThreadCount) {
  std::mt19937 rng(14);
  for (const auto& size : kSizes) {
    const Scene scene(size[0], size[1], rng);
    TBT expected, perStep, perBand;
    DrawWhole(scene, expected);
    for (const int32_t threads : kThreadCounts) {
      SCOPED_TRACE(::testing::Message() << size[0] << "x" << size[1] << " on " << threads << " threads");
      // Every band is worth splitting, so small images split down to rows.
      BandRunner runner(threads, 1);
      // Each step split into bands in turn...
      perStep.Assign(scene.start);
      for (const Step& s : scene.steps)
        runner.Run(perStep, [&](PixelView band, int32_t top) { Apply(scene, s, perStep, band, top); });
      EXPECT_TRUE(SameBytes(expected, perStep));
      // ... and the whole sequence drawn band by band.
      perBand.Assign(scene.start);
      runner.Run(perBand, [&](PixelView band, int32_t top) {
        for (const Step& s : scene.steps) Apply(scene, s, perBand, band, top);
      });
      EXPECT_TRUE(SameBytes(expected, perBand));
    }
  }
}

// A w x h rectangle of image with its top-left pixel at (x, y): a view whose
// rows lie further apart than its width.
PixelView Inside(TBT& image, int32_t x, int32_t y, int32_t w, int32_t h) {
  return {image.Bits + static_cast<ptrdiff_t>(y) * image.LineSize + 4 * x, w, h, image.LineSize};
}

// Every operation a band may run, on such a view, draws inside it exactly
// what it draws on an image of the view's size, and nothing outside it.
TEST_P(BandParallel, ViewsWithWiderRowsAreDrawnOnlyInside) {
  constexpr int32_t kW = 37, kH = 23, kX = 5, kY = 2;
  std::mt19937 rng(15);
  const Scene scene(kW, kH, rng);
  TBT alone, framed, frame;
  alone.Assign(scene.start);
  framed.SetSize(kW + 9, kH + 5);
  RandomisePixels(framed, rng);
  const PixelView inside = Inside(framed, kX, kY, kW, kH);
  scene.start.Draw(inside, 0, 0);
  frame.Assign(framed);
  const auto expectOnlyInsideChanged = [&](const char* what) {
    for (int32_t y = 0; y < framed.Height; ++y)
      for (int32_t x = 0; x < framed.Width; ++x) {
        const bool in = x >= kX && x < kX + kW && y >= kY && y < kY + kH;
        ASSERT_EQ(in ? testing::PixelAt(alone, x - kX, y - kY) : testing::PixelAt(frame, x, y),
                  testing::PixelAt(framed, x, y))
            << what << " at " << x << "," << y;
      }
  };
  for (const Step& s : scene.steps) {
    if (s.op == Op::BumpLight) continue;  // it lights whole images' rows
    Apply(scene, s, alone, alone, 0);
    Apply(scene, s, alone, inside, 0);
  }
  expectOnlyInsideChanged("the random sequence");
  inside.Fill(0x12345678u);
  alone.Fill(0x12345678u);
  expectOnlyInsideChanged("Fill");
  inside.Clear();
  alone.Clear();
  expectOnlyInsideChanged("Clear");
}

// Pieces of whole bands, at most BandCount of them, cover every row once.
TEST(BandRunner, PiecesOfBandsCoverEveryRowOnce) {
  for (const auto& size : kSizes)
    for (const int32_t threads : kThreadCounts) {
      SCOPED_TRACE(::testing::Message() << size[0] << "x" << size[1] << " on " << threads << " threads");
      BandRunner runner(threads, 1);
      const int32_t bands = runner.BandCount(size[0], size[1]);
      // One band per row once the rows run short.
      if (threads > 1 && size[1] <= threads * 4) {
        EXPECT_EQ(size[1], bands);
      }
      std::vector<bool> bandEdge(static_cast<size_t>(size[1]) + 1);
      for (int32_t i = 0; i <= bands; ++i) bandEdge[static_cast<size_t>(int64_t{size[1]} * i / bands)] = true;
      std::vector<std::atomic<int>> visits(static_cast<size_t>(size[1]));
      std::atomic<int> pieces = 0;
      runner.Run(size[0], size[1], [&](Band b) {
        ASSERT_LT(b.Top, b.Bottom);
        EXPECT_TRUE(bandEdge[static_cast<size_t>(b.Top)] && bandEdge[static_cast<size_t>(b.Bottom)]);
        ++pieces;
        for (int32_t r = b.Top; r < b.Bottom; ++r) ++visits[static_cast<size_t>(r)];
      });
      for (const auto& v : visits) EXPECT_EQ(1, v.load());
      EXPECT_GE(bands, pieces.load());
    }
}

// A band is told which member draws it, and a member draws one band at a
// time, so that scratch kept per member is never shared: here each member
// writes its rows into a scratch row of its own and copies them out.
TEST(BandRunner, AMemberDrawsOneBandAtATime) {
  for (const auto& size : kSizes)
    for (const int32_t threads : kThreadCounts) {
      BandRunner runner(threads, 1);
      std::vector<std::vector<int32_t>> scratch(static_cast<size_t>(threads));
      std::vector<std::atomic<int>> inside(static_cast<size_t>(threads));
      std::vector<int32_t> rows(static_cast<size_t>(size[1]), -1);
      for (int32_t run = 0; run < 5; ++run) {
        runner.Run(size[0], size[1], 16, [&](Band b, int32_t member) {
          ASSERT_GE(member, 0);
          ASSERT_LT(member, threads);
          const auto m = static_cast<size_t>(member);
          ASSERT_EQ(1, ++inside[m]);
          // Plain writes and reads: the sanitizer sees a member shared by two bands.
          scratch[m].assign(static_cast<size_t>(b.Height()), run);
          for (int32_t r = b.Top; r < b.Bottom; ++r)
            rows[static_cast<size_t>(r)] = scratch[m][static_cast<size_t>(r - b.Top)];
          --inside[m];
        });
        for (const int32_t r : rows) ASSERT_EQ(run, r) << size[0] << "x" << size[1] << ", " << threads;
      }
    }
}

// The second pass of a run starts on a band only once every band of the
// first is done, run after run; each pass draws every row once.
TEST(BandRunner, SecondPassSeesTheWholeFirstPass) {
  for (const auto& size : kSizes)
    for (const int32_t threads : kThreadCounts) {
      BandRunner runner(threads, 1);
      for (int32_t run = 0; run < 20; ++run) {
        std::vector<int> first(static_cast<size_t>(size[1])), then(static_cast<size_t>(size[1]));
        std::atomic<int32_t> firstRows = 0;
        runner.Run(
            size[0], size[1], 1,
            [&](Band b) {
              for (int32_t r = b.Top; r < b.Bottom; ++r) ++first[static_cast<size_t>(r)];
              firstRows += b.Height();
            },
            [&](Band b) {
              ASSERT_EQ(size[1], firstRows.load());
              // Plain reads of the other bands' rows: the sanitizer checks the hand-over.
              for (const int f : first) ASSERT_EQ(1, f);
              for (int32_t r = b.Top; r < b.Bottom; ++r) ++then[static_cast<size_t>(r)];
            });
        for (const int t : then) ASSERT_EQ(1, t) << size[0] << "x" << size[1] << ", " << threads;
      }
    }
}

TEST(BandRunner, SmallDrawsStayOnTheCallingThread) {
  BandRunner runner(2);
  const int32_t side = 64;
  ASSERT_LT(int64_t{side} * side, 2 * BandRunner::BandSplitPixels(2));
  std::vector<std::thread::id> ids;
  runner.Run(side, side, [&](Band b) {
    EXPECT_EQ(0, b.Top);
    EXPECT_EQ(side, b.Bottom);
    ids.push_back(std::this_thread::get_id());
  });
  ASSERT_EQ(1u, ids.size());
  EXPECT_EQ(std::this_thread::get_id(), ids[0]);
  EXPECT_EQ(1, BandRunner(1).BandCount(1600, 1200));
  // Where each thread has a core of its own, a large draw is split.
  if (BandRunner::AllThreads() >= 2) {
    EXPECT_GT(runner.BandCount(1600, 1200), 1);
  }
}

// The other bands still run, and the runner serves the next run.
TEST(BandRunner, AnExceptionInABandReachesTheCaller) {
  BandRunner runner(3, 1);
  std::atomic<int32_t> rows = 0;
  EXPECT_THROW(runner.Run(10, 10,
                          [&](Band b) {
                            rows += b.Height();
                            if (b.Top == 0) throw std::runtime_error("band failed");
                          }),
               std::runtime_error);
  EXPECT_EQ(10, rows.load());
  EXPECT_NO_THROW(runner.Run(10, 10, [](Band) {}));
}

constexpr int32_t kFailingRows = 64;

// One pass of a run whose pieces throw: a piece that holds failing rows
// throws naming the first of them, and the one that holds Last waits until
// every other failing piece has thrown, so that it throws last. Counts how
// often each row is drawn.
struct FailingPass {
  FailingPass(const char* Name, std::vector<int32_t> Fails, int32_t Last)
      : name(Name), fails(std::move(Fails)), last(Last) {
    std::sort(fails.begin(), fails.end());
  }
  void operator()(Band b) {
    for (int32_t r = b.Top; r < b.Bottom; ++r) ++drawn[static_cast<size_t>(r)];
    const auto inside = [&](int32_t r) { return r >= b.Top && r < b.Bottom; };
    const auto first = std::find_if(fails.begin(), fails.end(), inside);
    if (first == fails.end()) return;
    if (inside(last))
      for (const int32_t f : fails)
        while (!inside(f) && !thrown[static_cast<size_t>(f)].load()) std::this_thread::yield();
    for (const int32_t f : fails)
      if (inside(f)) thrown[static_cast<size_t>(f)] = true;
    throw std::runtime_error(std::string(name) + " pass, row " + std::to_string(*first));
  }

  const char* name;
  std::vector<int32_t> fails;
  int32_t last;
  std::vector<std::atomic<int>> drawn = std::vector<std::atomic<int>>(kFailingRows);
  std::vector<std::atomic<bool>> thrown = std::vector<std::atomic<bool>>(kFailingRows);
};

// Pieces of either pass that throw: every piece of both passes still runs,
// one band or many, and the exception rethrown is that of the earliest
// pass's lowest failing row, even when it is thrown last.
TEST(BandRunner, EveryPieceRunsAndTheLowestFailureIsRethrown) {
  constexpr int32_t kNone = -1;
  struct Case {
    int32_t threads;
    std::vector<int32_t> firstFails;
    int32_t firstLast;
    std::vector<int32_t> thenFails;
    int32_t thenLast;
    const char* rethrown;
  };
  const Case cases[] = {
      {1, {5}, kNone, {}, kNone, "first pass, row 5"},  {3, {5}, kNone, {}, kNone, "first pass, row 5"},
      {2, {40, 3}, 3, {}, kNone, "first pass, row 3"},  {3, {60}, kNone, {2}, kNone, "first pass, row 60"},
      {2, {}, kNone, {50, 7}, 7, "second pass, row 7"}, {5, {63, 33, 17}, 17, {0}, kNone, "first pass, row 17"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.threads << " threads, " << c.rethrown);
    BandRunner runner(c.threads, 1);
    for (int32_t run = 0; run < 30; ++run) {
      FailingPass first("first", c.firstFails, c.firstLast), then("second", c.thenFails, c.thenLast);
      try {
        runner.Run(
            1, kFailingRows, 1, [&](Band b) { first(b); }, [&](Band b) { then(b); });
        ADD_FAILURE() << "nothing was rethrown";
      } catch (const std::runtime_error& e) {
        ASSERT_STREQ(c.rethrown, e.what()) << "run " << run;
      }
      for (int32_t r = 0; r < kFailingRows; ++r)
        ASSERT_TRUE(first.drawn[static_cast<size_t>(r)] == 1 && then.drawn[static_cast<size_t>(r)] == 1) << "row " << r;
    }
  }
}

// A call of Run from inside a piece, by each member of the team in turn, or
// from another thread while a run is in progress, is refused with an
// exception that says which, and the run in progress goes on: every row is
// drawn once, and the runner serves the next run.
TEST(BandRunner, RefusesARunFromInsideAPieceOrBesideIt) {
  constexpr int32_t kAnotherThread = -1, kRows = 64;
  struct Case {
    int32_t threads, caller;
    const char* refusal;
  };
  const Case cases[] = {{1, 0, "BandRunner::Run called from inside its own call"},
                        {3, 0, "BandRunner::Run called from inside its own call"},
                        {3, 1, "BandRunner::Run called from inside its own call"},
                        {3, 2, "BandRunner::Run called from inside its own call"},
                        {3, kAnotherThread, "BandRunner::Run called from two threads at once"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.threads << " threads, call from " << c.caller);
    BandRunner runner(c.threads, 1);
    std::string refusal;
    std::atomic<bool> tried{false}, refusedPieceRan{false};
    std::vector<std::atomic<int>> rows(kRows);
    const auto callRun = [&] {
      if (tried.load()) return;
      try {
        runner.Run(1, kRows, [&](Band) { refusedPieceRan = true; });
      } catch (const Exception& e) {
        refusal = e.what();
      }
      tried = true;
    };
    runner.Run(1, kRows, 1, [&](Band b, int32_t member) {
      if (member == c.caller) callRun();
      if (member == 0 && c.caller == kAnotherThread) std::thread(callRun).join();
      // The others hold on to their first piece until the call is made, so
      // that none takes the calling member's bands before it joins.
      while (member != c.caller && !tried.load()) std::this_thread::yield();
      for (int32_t r = b.Top; r < b.Bottom; ++r) ++rows[static_cast<size_t>(r)];
    });
    EXPECT_EQ(c.refusal, refusal);
    EXPECT_FALSE(refusedPieceRan.load());
    for (const auto& r : rows) ASSERT_EQ(1, r.load());
    std::atomic<int32_t> drawn{0};
    runner.Run(1, kRows, [&](Band b) { drawn += b.Height(); });
    EXPECT_EQ(kRows, drawn.load());
  }
}

TEST(BandRunner, EveryCoreWhenNoCountIsGiven) {
  EXPECT_EQ(BandRunner::AllThreads(), BandRunner(0).Threads());
  EXPECT_GE(BandRunner::AllThreads(), 1);
}

}  // namespace
}  // namespace tbt
