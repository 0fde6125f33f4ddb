#include "app/cli/run_plan.h"

#include <gtest/gtest.h>

#include "pixel/simd_target.h"
#include "platform/errors.h"
#include "platform/random.h"

namespace tbt {
namespace {

// A run that records what it saw: the row set asked for, the target in
// use, the thread count and the generator's first draw (as the row's
// checksum), with a time that grows run by run.
struct FakeRuns {
  std::vector<std::string> seen;
  std::vector<std::string> asked;
  std::vector<int32_t> threads;
  SingleRun operator()(const std::string& target, int32_t count) {
    asked.push_back(target);
    threads.push_back(count);
    RowResult row;
    row.Routine = "r";
    row.Count = 1;
    row.Seconds = static_cast<double>(seen.size() + 1);
    row.Checksum = static_cast<uint64_t>(Random(1 << 30));
    seen.push_back(ActiveTarget());
    return {{row}, {"cpu " + std::to_string(seen.size()), static_cast<double>(seen.size())}};
  }
};

TEST(RunPlan, RepeatsInterleavedRoundsAfterAWarmUpRoundFromTheSameSeed) {
  const std::vector<std::string> targets = {AvailableTargets().back(), AvailableTargets().front()};
  FakeRuns runs;
  std::vector<std::string> starts;
  const std::vector<TargetResults> results =
      RunPlanned({targets, 3, 42}, std::ref(runs), [&](const std::string& t, int32_t, int32_t run, int32_t count) {
        starts.push_back(t + std::to_string(run) + "/" + std::to_string(count));
      });

  std::vector<std::string> rounds;  // round 0 is the warm-up
  for (int round = 0; round <= 3; ++round)
    for (const std::string& t : targets) rounds.push_back(t + std::to_string(round) + "/3");
  EXPECT_EQ(rounds, starts);
  for (size_t i = 0; i < runs.seen.size(); ++i) EXPECT_EQ(targets[i % 2], runs.seen[i]) << i;
  ASSERT_EQ(2u, results.size());
  SetRandomSeed(42);
  const auto firstDraw = static_cast<uint64_t>(Random(1 << 30));
  for (size_t t = 0; t < 2; ++t) {
    EXPECT_EQ(targets[t], results[t].Target);
    ASSERT_EQ(1u, results[t].Rows.size());
    const RowSeries& row = results[t].Rows[0];
    // Runs are numbered 1..8 in the order made; the warm-up round (1, 2)
    // is not counted.
    const double own = static_cast<double>(t);
    EXPECT_EQ((std::vector<double>{3 + own, 5 + own, 7 + own}), row.Seconds);
    EXPECT_TRUE(row.ChecksumsAgree);
    EXPECT_EQ(firstDraw, row.Row.Checksum);
    EXPECT_FALSE(results[t].Plain);  // repeated runs get the table of medians
  }
}

// The plain C++ rows are no instruction set: they run with none pinned.
TEST(RunPlan, PlainCppRowsRunOnTheBestTarget) {
  FakeRuns runs;
  const auto results = RunPlanned({{AvailableTargets().back(), kPlainCppRows}, 0, 1}, std::ref(runs));
  EXPECT_EQ((std::vector<std::string>{AvailableTargets().back(), kPlainCppRows}), runs.asked);
  EXPECT_EQ((std::vector<std::string>{AvailableTargets().back(), AvailableTargets().front()}), runs.seen);
  ASSERT_EQ(2u, results.size());
  EXPECT_EQ(kPlainCppRows, results[1].Target);
  EXPECT_EQ(AvailableTargets().front(), ActiveTarget());  // nothing stays pinned
}

TEST(RunPlan, APlainRunHasNoWarmUpAndAnUnknownTargetRaises) {
  FakeRuns runs;
  std::vector<int32_t> numbers;
  const auto results =
      RunPlanned({{ActiveTarget()}, 0, 1}, std::ref(runs),
                 [&](const std::string&, int32_t, int32_t run, int32_t count) { numbers.push_back(run * 10 + count); });
  EXPECT_EQ((std::vector<int32_t>{11}), numbers);
  ASSERT_EQ(1u, results.size());
  EXPECT_EQ(1u, results[0].Rows[0].Seconds.size());
  ASSERT_TRUE(results[0].Plain);  // what the run's own table shows beside its rows
  EXPECT_EQ("cpu 1", results[0].Plain->CpuName);
  EXPECT_EQ(1.0, results[0].Plain->TotalSeconds);
  const size_t made = runs.seen.size();
  EXPECT_THROW(RunPlanned({{ActiveTarget(), "no-such-set"}, 0, 1}, std::ref(runs)), Exception);
  EXPECT_EQ(made, runs.seen.size());  // refused before anything runs
  ResetTarget();
}

TEST(RunPlan, EveryThreadCountOnEveryTargetInOrder) {
  const std::vector<std::string> targets = {AvailableTargets().back(), AvailableTargets().front()};
  FakeRuns runs;
  std::vector<std::string> starts;
  const auto results =
      RunPlanned({targets, 0, 1, {1, 3}}, std::ref(runs), [&](const std::string& t, int32_t threads, int32_t, int32_t) {
        starts.push_back(t + "@" + std::to_string(threads));
      });
  ResetTarget();
  EXPECT_EQ((std::vector<std::string>{targets[0] + "@1", targets[0] + "@3", targets[1] + "@1", targets[1] + "@3"}),
            starts);
  EXPECT_EQ((std::vector<int32_t>{1, 3, 1, 3}), runs.threads);
  ASSERT_EQ(4u, results.size());
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(targets[i / 2], results[i].Target);
    EXPECT_EQ(i % 2 ? 3 : 1, results[i].Threads);
  }
}

}  // namespace
}  // namespace tbt
