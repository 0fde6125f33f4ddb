#include "app/core/bench_core.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/core/engine_table.h"
#include "app/core/work_checksum.h"
#include "pixel/tzr_bitmap.h"
#include "platform/random.h"
#include "support/every_target.h"
#include "support/fake_counter.h"

namespace tbt {
namespace {

BenchOptions Seeded(uint64_t seed) {
  BenchOptions options;
  options.Seed = seed;
  return options;
}

// Keeps every step a run announces, as "test / phase".
struct PhaseLog final : RunObserver {
  void PhaseStarting(const std::string& test, const std::string& phase) override {
    phases.push_back(test + " / " + phase);
  }
  std::vector<std::string> phases;
};

std::vector<std::string> Cells(const TReportRow& row) {
  std::vector<std::string> cells;
  for (int32_t c = 0; c < row.Item.Count(); ++c) cells.push_back(row.Item.Cells.Get(c).Text);
  return cells;
}

TEST(BenchCore, RunAllRendersTheWholeTableWithLinesOfOneLength) {
  FakeCounter counter;
  BenchOptions options = Seeded(1);
  options.AssetFolder = TBT_TEST_ASSET_DIR;
  BenchCore core(counter, options);
  core.LoadSpriteModel();
  ASSERT_TRUE(core.WaitForModel());
  core.RunAll();
  const auto& lines = core.Memo().Lines();
  ASSERT_EQ(32u, lines.size());
  for (const std::string& line : lines) EXPECT_EQ(lines[0].size(), line.size()) << line;
  EXPECT_EQ("| CPU: " + core.CpuName(), lines[1].substr(0, 7 + core.CpuName().size()));
  EXPECT_EQ(0u, lines[3].find("| Test name "));
  EXPECT_EQ(0u, lines[5].find("| Test 1: noise, 256x256, x2000 "));
  EXPECT_EQ(0u, lines[12].find("| Test 2: noise, 512x512, x1000 "));
  EXPECT_EQ(0u, lines[19].find("| Test 3: noise, 1600x1200, x120 "));
  EXPECT_EQ(0u, lines[26].find("| Test 4: Game, 640*480 (4L, 4+300 Obj, bump), x100 "));
  EXPECT_EQ(0u, lines[28].find("| Game scene "));
  EXPECT_EQ(0u, lines[30].find("| Total time: "));
  // Each phase spans one fake tick of 1 ms: 2000 draws per 1 ms.
  EXPECT_EQ((std::vector<std::string>{"Draw alpha (MMX)", "0.00", "2000000.00", "122.070 Gpix/s"}),
            Cells(core.Report().Rows.Get(5)));
  // 100 frames, each closed by one counter read: 100 ms, no fill rate.
  EXPECT_EQ((std::vector<std::string>{"Game scene", "0.10", "1000.00", " "}), Cells(core.Report().Rows.Get(18)));
  EXPECT_EQ(100u, core.Results().back().FrameSeconds.size());

  core.RunAll();  // a second run starts afresh
  EXPECT_EQ(32, core.Memo().Count());
}

TEST(BenchCore, NoCounterMeansNothingMeasuredAndAnEmptyMemo) {
  FakeCounter counter(1000, 1'000'000, /*present=*/false);
  BenchCore core(counter, Seeded(1));
  int cleared = 0, added = 0;
  core.WatchMemo([&](const std::string&) { ++added; }, [&] { ++cleared; });
  core.RunAll();
  EXPECT_EQ(1, cleared);  // whatever the window showed is gone
  EXPECT_EQ(0, added);
  EXPECT_EQ(0, core.Memo().Count());
  EXPECT_EQ(0, core.Report().Count());
  core.RunBlitTest(4, 4, 2);  // fills the noise, adds no row
  EXPECT_EQ(4, core.Noise().Source1.Width());
  EXPECT_TRUE(core.Results().empty());
}

// Bytes of one pixel in the three noise bitmaps come from twelve draws in a
// fixed order, and no byte ever reaches 255.
TEST(BenchCore, FillNoiseTakesTwelveDrawsPerPixelInOrder) {
  FakeCounter counter;
  BenchCore core(counter, Seeded(1));
  SetRandomSeed(99);
  core.FillNoise(3, 2);
  SetRandomSeed(99);
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < 3; ++i) {
      int32_t n[12];
      for (int32_t& v : n) v = Random(255);
      const uint8_t* s1 = core.Noise().Source1.ScanLine(r) + 4 * i;
      const uint8_t* d = core.Noise().Destination.ScanLine(r) + 4 * i;
      const uint8_t* s2 = core.Noise().Source2.ScanLine(r) + 4 * i;
      const int32_t got[12] = {s1[0], s1[1], s1[2], d[0], d[1], d[2], s1[3], d[3], s2[0], s2[1], s2[2], s2[3]};
      for (int k = 0; k < 12; ++k) ASSERT_EQ(n[k], got[k]) << "pixel " << i << "," << r << " draw " << k;
    }
  EXPECT_EQ(PixelFormat::pf32bit, core.Noise().Destination.GetPixelFormat());
}

// The destination after the last phase shows how many draws were made:
// Count div 2 repetitions of both sources, from the restored noise. The fps
// still divides the nominal Count.
TEST(BenchCore, RunBlitTestDrawsCountDivTwoRepetitionsAndReportsNominalFps) {
  for (const int32_t count : {0, 1, 5}) {
    FakeCounter counter;
    BenchCore core(counter, Seeded(3));
    core.RunBlitTest(5, 3, count);
    NoiseImages noise = core.Noise();
    TBT src1, src2, expected;
    src1.LoadFromBitmap(noise.Source1);
    src2.LoadFromBitmap(noise.Source2);
    expected.LoadFromBitmap(noise.Destination);
    for (int i = 0; i < count / 2; ++i) {
      src1.DrawAlphaRange(expected, 0, 0, 0.5);
      src2.DrawAlphaRange(expected, 0, 0, 0.7);
    }
    // The row's checksum covers the destination's size and every byte.
    ASSERT_EQ(4u, core.Results().size());
    ASSERT_EQ(WorkChecksum(expected), core.Results().back().Checksum) << count;
    const char* fps[] = {"0.00", "1000.00", "", "", "", "5000.00"};
    EXPECT_EQ(fps[count], EngineRowCells(core.Results().back())[2]) << count;
  }
}

// The same seed gives the same work on every instruction set: each row's
// checksum of its destination is identical, and differs between rows.
TEST(BenchCore, WorkChecksumsAgreeOnEveryTarget) {
  std::vector<uint64_t> first;
  ForEveryTarget([&](const std::string& target) {
    FakeCounter counter;
    BenchCore core(counter, Seeded(11));
    core.RunBlitTest(37, 5, 6);
    std::vector<uint64_t> sums;
    for (const RowResult& r : core.Results()) sums.push_back(r.Checksum);
    if (first.empty()) first = sums;
    EXPECT_EQ(first, sums) << target;
  });
  ASSERT_EQ(4u, first.size());
  EXPECT_NE(first[1], first[2]);  // the two blends leave different images
}

// Split into bands on any number of threads, each row's work is the same
// bytes as on one thread, on every instruction set.
TEST(BenchCore, WorkChecksumsAgreeForEveryThreadCount) {
  ForEveryTarget([&](const std::string& target) {
    std::vector<uint64_t> first;
    for (const int32_t threads : {1, 2, 3, 5, 8}) {
      FakeCounter counter;
      BenchCore core(counter, Seeded(11));
      core.RunBlitTest(403, 301, 4, {.Threads = threads});
      std::vector<uint64_t> sums;
      for (const RowResult& r : core.Results()) sums.push_back(r.Checksum);
      if (first.empty()) first = sums;
      EXPECT_EQ(first, sums) << target << ", " << threads << " threads";
    }
  });
}

// A run of some tests keeps their lines and rows only; without the game it
// needs no sprite model. Every step is announced with its test's title.
TEST(BenchCore, ASubsetRunsOnlyItsTestsAndAnnouncesEachStep) {
  FakeCounter counter;
  BenchCore core(counter, Seeded(1));
  PhaseLog log;
  core.RunAll({.Tests = TestSet().set(1)}, &log);
  const std::vector<std::string>& phases = log.phases;
  const std::string title = "Test 2: noise, 512x512, x1000";
  EXPECT_EQ((std::vector<std::string>{title + " / filling the noise", title + " / Draw (transparent color)",
                                      title + " / Draw alpha", title + " / Draw alpha (MMX)",
                                      title + " / Draw alpha (+alpha_range)"}),
            phases);
  ASSERT_EQ(4u, core.Results().size());
  for (const RowResult& r : core.Results()) {
    EXPECT_EQ(title, r.Test);
    EXPECT_EQ(512, r.Width);
    EXPECT_EQ(512, r.Height);
    EXPECT_EQ(512 * 512, r.Pixels);
  }
  const auto& lines = core.Memo().Lines();
  ASSERT_EQ(14u, lines.size());  // 32 lines less two tests of seven lines and the game's four
  EXPECT_EQ(0u, lines[5].find("| " + title + " "));
  EXPECT_EQ(0u, lines[12].find("| Total time: "));
}

TEST(BenchCore, AZeroMeasuredTimeShowsNoRate) {
  FakeCounter counter(/*ticksPerRead=*/0);
  BenchCore core(counter, Seeded(1));
  core.RunBlitTest(4, 4, 2);
  EXPECT_EQ((std::vector<std::string>{"Draw alpha", "0.00", "n/a", "n/a"}), EngineRowCells(core.Results()[1]));
}

}  // namespace
}  // namespace tbt
