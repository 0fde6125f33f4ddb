/*
 * Checks the order, numbering and seeding of planned runs by handing RunPlanned a fake run in
 * place of a real measurement. The fake is passed by reference, so what it records during the plan
 * can be read afterwards, next to the start callbacks and the returned results. The target in use
 * is shared by the whole program, so each test calls ResetTarget once its plans are done.
 */
#include "app/cli/run_plan.h"

#include <gtest/gtest.h>

#include "pixel/simd_target.h"
#include "platform/errors.h"
#include "platform/random.h"

namespace tbt {
namespace {

// A run that records what it saw: the target in use, the thread count and
// the generator's first draw (as the row's checksum), with a time that
// grows run by run.
struct FakeRuns {
  std::vector<std::string> seen;
  std::vector<int32_t> threads;
  SingleRun operator()(int32_t count) {
    threads.push_back(count);
    RowResult row;
    row.Routine = "r";
    row.Count = 1;
    // Read before the push below, so the nth call takes n seconds; the count goes on across
    // targets and is not reset.
    row.Seconds = static_cast<double>(seen.size() + 1);
    row.Checksum = static_cast<uint64_t>(Random(1 << 30));
    seen.push_back(ActiveTarget());
    return {{row}, {"table " + std::to_string(seen.size())}};
  }
};

TEST(RunPlan, RepeatsAfterAWarmUpOnEveryTargetFromTheSameSeed) {
  const std::vector<std::string> targets = {AvailableTargets().back(), AvailableTargets().front()};
  FakeRuns runs;
  std::vector<std::string> starts;
  const std::vector<TargetResults> results = RunPlanned(
      {targets, 3, 42}, std::ref(runs),
      [&](const std::string& t, int32_t, int32_t run, int32_t count) { starts.push_back(t + std::to_string(run) + "/" + std::to_string(count)); });
  ResetTarget();

  EXPECT_EQ((std::vector<std::string>{targets[0] + "0/3", targets[0] + "1/3", targets[0] + "2/3", targets[0] + "3/3",
                                      targets[1] + "0/3", targets[1] + "1/3", targets[1] + "2/3", targets[1] + "3/3"}),
            starts);
  EXPECT_EQ(std::vector<std::string>(4, targets[0]), std::vector<std::string>(runs.seen.begin(), runs.seen.begin() + 4));
  ASSERT_EQ(2u, results.size());
  // Seeding by hand gives the number every run must have drawn first if the plan reseeds before
  // each one.
  SetRandomSeed(42);
  const auto firstDraw = static_cast<uint64_t>(Random(1 << 30));
  for (size_t t = 0; t < 2; ++t) {
    EXPECT_EQ(targets[t], results[t].Target);
    ASSERT_EQ(1u, results[t].Rows.size());
    const RowSeries& row = results[t].Rows[0];
    // The warm-up (the first of the four runs) is not counted.
    const double base = 4.0 * static_cast<double>(t);
    // Seconds are 2, 3, 4 for the first target and 6, 7, 8 for the second, whose warm-up was call
    // 5.
    EXPECT_EQ((std::vector<double>{base + 2, base + 3, base + 4}), row.Seconds);
    EXPECT_TRUE(row.ChecksumsAgree);
    EXPECT_EQ(firstDraw, row.Row.Checksum);
    // The table kept is that of the last run: 4, then 8.
    EXPECT_EQ((std::vector<std::string>{"table " + std::to_string(4 * t + 4)}), results[t].Table);
  }
}

TEST(RunPlan, APlainRunHasNoWarmUpAndAnUnknownTargetRaises) {
  FakeRuns runs;
  std::vector<int32_t> numbers;
  const auto results = RunPlanned({{ActiveTarget()}, 0, 1}, std::ref(runs),
                                  [&](const std::string&, int32_t, int32_t run, int32_t count) { numbers.push_back(run * 10 + count); });
  // Run 1 of 1 is encoded as 1 * 10 + 1; a warm-up would have added an entry for run 0.
  EXPECT_EQ((std::vector<int32_t>{11}), numbers);
  ASSERT_EQ(1u, results.size());
  EXPECT_EQ(1u, results[0].Rows[0].Seconds.size());
  EXPECT_THROW(RunPlanned({{"no-such-set"}, 0, 1}, std::ref(runs)), Exception);
  ResetTarget();
}

TEST(RunPlan, EveryThreadCountOnEveryTargetInOrder) {
  const std::vector<std::string> targets = {AvailableTargets().back(), AvailableTargets().front()};
  FakeRuns runs;
  std::vector<std::string> starts;
  const auto results = RunPlanned({targets, 0, 1, {1, 3}}, std::ref(runs),
                                  [&](const std::string& t, int32_t threads, int32_t, int32_t) {
                                    starts.push_back(t + "@" + std::to_string(threads));
                                  });
  ResetTarget();
  EXPECT_EQ((std::vector<std::string>{targets[0] + "@1", targets[0] + "@3", targets[1] + "@1", targets[1] + "@3"}),
            starts);
  EXPECT_EQ((std::vector<int32_t>{1, 3, 1, 3}), runs.threads);
  ASSERT_EQ(4u, results.size());
  // Thread counts vary fastest: i = 2 is the second target at 1 thread, i = 3 the same target at
  // 3.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(targets[i / 2], results[i].Target);
    EXPECT_EQ(i % 2 ? 3 : 1, results[i].Threads);
  }
}

}  // namespace
}  // namespace tbt
