// Comparisons of two saved results: before.json, and after.json where one
// row got 25% faster, one takes 20% more time, one is unchanged and one is
// new.
#include "app/results/compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/formats/result_json.h"
#include "app/results/run_stats.h"

namespace tbt {
namespace {

const std::string kBefore = std::string(TBT_TEST_DATA_DIR) + "result_before.json";
const std::string kAfter = std::string(TBT_TEST_DATA_DIR) + "result_after.json";

TEST(Compare, RatioOfEveryRowAndTheirGeometricMean) {
  const Comparison c = Compare(ReadResultsFile(kAfter), ReadResultsFile(kBefore), "before.json");
  EXPECT_EQ("before.json", c.Baseline);
  const struct {
    const char* routine;
    std::optional<double> ratio;
  } expected[] = {{"Draw alpha", 1.25},
                  {"Draw alpha (MMX)", 0.04 / 0.048},
                  {"Draw alpha (+alpha_range)", std::nullopt},
                  {"Game scene", 1.0}};
  ASSERT_EQ(std::size(expected), c.Rows.size());
  for (size_t i = 0; i < c.Rows.size(); ++i) {
    EXPECT_EQ("avx2", c.Rows[i].Target);
    EXPECT_EQ(expected[i].routine, c.Rows[i].Routine);
    ASSERT_EQ(expected[i].ratio.has_value(), c.Rows[i].Ratio.has_value()) << i;
    if (expected[i].ratio) {
      EXPECT_NEAR(*expected[i].ratio, *c.Rows[i].Ratio, 1e-12) << i;
    }
  }
  EXPECT_DOUBLE_EQ(0, c.Rows[2].OldFps);  // not in the baseline
  ASSERT_TRUE(c.GeometricMean);
  EXPECT_NEAR(std::cbrt(1.25 * 0.04 / 0.048), *c.GeometricMean, 1e-12);
}

TEST(Compare, SlowerBeyondAThreshold) {
  const Comparison c = Compare(ReadResultsFile(kAfter), ReadResultsFile(kBefore), "before.json");
  const struct {
    double percent;
    size_t slower;
  } cases[] = {{0, 1}, {10, 1}, {19.9, 1}, {20.1, 0}, {50, 0}};
  for (const auto& k : cases) {
    const auto slower = SlowerBeyond(c, k.percent);
    ASSERT_EQ(k.slower, slower.size()) << k.percent;
    if (!slower.empty()) {
      EXPECT_EQ("Draw alpha (MMX)", slower[0].Routine);
    }
  }
  // Compared with itself nothing is slower, whatever the threshold.
  EXPECT_TRUE(SlowerBeyond(Compare(ReadResultsFile(kBefore), ReadResultsFile(kBefore), "b"), 0).empty());
}

// Rows are matched like for like: the same test and routine on the same
// instruction set and thread count. A row without its like is unmatched and
// left out of the mean, unless a cross match is asked for: then the
// baseline's run on the same instruction set, else its only run, serves,
// and the row names it.
TEST(Compare, MatchesLikeForLikeOrAcrossOnlyWhenAsked) {
  const struct {
    const char* target;
    int32_t threads;
    bool baselineOfOneRun;  // the baseline's emu128 run dropped
    bool cross;
    std::optional<double> ratio;  // of Draw alpha; none: unmatched
    const char* matchedWith;
  } cases[] = {
      {"avx2", 1, false, false, 1.25, ""},
      {"emu128", 1, false, false, 0.2 / 0.016, ""},
      {"sse4", 1, false, false, std::nullopt, ""},
      {"sse4", 1, false, true, std::nullopt, ""},  // two runs, neither on sse4
      {"sse4", 1, true, false, std::nullopt, ""},
      {"sse4", 1, true, true, 1.25, "avx2"},
      {"avx2", 2, false, false, std::nullopt, ""},
      {"avx2", 2, false, true, 1.25, "avx2"},
  };
  for (const auto& k : cases) {
    ResultSet before = ReadResultsFile(kBefore), after = ReadResultsFile(kAfter);
    if (k.baselineOfOneRun) before.Runs.pop_back();
    after.Runs[0].Target = k.target;
    after.Runs[0].Threads = k.threads;
    const Comparison c = Compare(after, before, "b", k.cross);
    const std::string what = std::string(k.target) + " " + std::to_string(k.threads) + (k.cross ? " cross" : "");
    EXPECT_EQ(k.ratio.has_value(), c.Rows[0].Matched) << what;
    ASSERT_EQ(k.ratio.has_value(), c.Rows[0].Ratio.has_value()) << what;
    if (k.ratio) {
      EXPECT_NEAR(*k.ratio, *c.Rows[0].Ratio, 1e-12) << what;
    }
    EXPECT_EQ(k.matchedWith, c.Rows[0].MatchedWith) << what;
    if (!k.ratio && !k.cross) {
      EXPECT_EQ(c.Rows.size(), c.UnmatchedRows()) << what;  // the whole run found no like
      EXPECT_FALSE(c.GeometricMean) << what;
      EXPECT_EQ(1u, UnmatchedWarnings(c, "now").size()) << what;
    }
  }
}

// The rows of the baseline that nothing was compared with are listed.
TEST(Compare, ListsTheBaselineRowsLeftOver) {
  const Comparison c = Compare(ReadResultsFile(kAfter), ReadResultsFile(kBefore), "b");
  ASSERT_EQ(1u, c.BaselineOnly.size());
  EXPECT_EQ("emu128", c.BaselineOnly[0].Target);
  EXPECT_DOUBLE_EQ(10000, c.BaselineOnly[0].OldFps);
  EXPECT_EQ(1u, c.UnmatchedRows());  // Draw alpha (+alpha_range), new
  const std::vector<std::string> warnings = UnmatchedWarnings(c, "after.json");
  ASSERT_EQ(1u, warnings.size());
  EXPECT_EQ(0u, warnings[0].find("1 of 4 rows of after.json have no like in b (same test, routine, instruction set "
                                 "and thread count)"))
      << warnings[0];
}

// Another thread count is warned about only when rows were matched across.
TEST(Compare, WarnsOfTheThreadCountOfACrossMatch) {
  ResultSet before = ReadResultsFile(kBefore), after = ReadResultsFile(kAfter);
  after.Runs[0].Threads = 4;
  const std::string warning = "compared with b, which differs in thread count: 4 here, 1 there";
  for (const bool cross : {false, true}) {
    const std::vector<std::string> warnings = ComparabilityWarnings(after, before, "b", cross);
    EXPECT_EQ(cross, std::find(warnings.begin(), warnings.end(), warning) != warnings.end()) << cross;
  }
}

// The gate fails a row when its fastest repeat takes more time than the
// baseline's by more than the threshold and a rank test over the repeats
// says the move is beyond their scatter; when the streaming limit fell by
// more, the machine moved and the row is not judged.
TEST(Compare, GateJudgesTheFastestRepeatsAndTheScatter) {
  const std::vector<double> steady = {100, 101, 99, 100, 102};
  const std::vector<double> tenPercent = {90, 91, 89, 90, 92};
  const struct {
    const char* what;
    std::vector<double> oldRates, newRates;
    double percent;
    std::optional<double> limitRatio;
    GateVerdict verdict;
  } cases[] = {
      {"10% slower, apart", steady, tenPercent, 5, std::nullopt, GateVerdict::Slower},
      {"under the threshold", steady, tenPercent, 12, std::nullopt, GateVerdict::Pass},
      {"a few percent", steady, {97, 98, 96, 97, 99}, 5, std::nullopt, GateVerdict::Pass},
      {"faster", steady, {120, 121, 119, 120, 122}, 0, std::nullopt, GateVerdict::Pass},
      // Most repeats 10% slower, one as fast as the baseline's fastest.
      {"one fast repeat", steady, {90, 101, 89, 102, 90}, 5, std::nullopt, GateVerdict::Pass},
      // The baseline's one fast repeat does not make the rest slower.
      {"one fast baseline repeat",
       {130, 80, 80, 80, 80},
       {90, 85, 79, 81, 82},
       5,
       std::nullopt,
       GateVerdict::WithinSpread},
      // Three against three cannot reach 1%: the smallest p-value is 1/20.
      {"three repeats", {100, 101, 99}, {80, 81, 79}, 5, std::nullopt, GateVerdict::WithinSpread},
      {"limit fell by more", steady, tenPercent, 5, 0.94, GateVerdict::LimitMoved},
      {"limit fell less", steady, tenPercent, 5, 0.96, GateVerdict::Slower},
      {"limit held", steady, tenPercent, 5, 1.0, GateVerdict::Slower},
      {"limit rose", steady, tenPercent, 5, 1.3, GateVerdict::Slower},
      {"limit fell, row held", steady, steady, 5, 0.5, GateVerdict::Pass},
  };
  for (const auto& k : cases) {
    RowComparison row;
    row.Matched = true;
    row.OldRates = k.oldRates;
    row.NewRates = k.newRates;
    row.OldFps = Median(k.oldRates);
    row.NewFps = Median(k.newRates);
    row.Ratio = row.NewFps / row.OldFps;
    row.LimitRatio = k.limitRatio;
    EXPECT_EQ(k.verdict, Judge(row, k.percent)) << k.what;
    row.Matched = false;
    EXPECT_EQ(GateVerdict::NotCompared, Judge(row, k.percent)) << k.what;
  }
}

// The machine's move is the median of the run's limits, like for like only.
TEST(Compare, LimitRatioOfARunMatchedOnItsInstructionSet) {
  ResultSet before = ReadResultsFile(kBefore), after = ReadResultsFile(kAfter);
  const double limits[] = {4e9, 5e9, 6e9};
  for (size_t i = 0; i < after.Runs[0].Rows.size(); ++i) after.Runs[0].Rows[i].Row.LimitPixelsPerSecond = 3e9;
  for (size_t i = 0; i < before.Runs[0].Rows.size(); ++i)
    before.Runs[0].Rows[i].Row.LimitPixelsPerSecond = limits[i % std::size(limits)];
  const Comparison like = Compare(after, before, "b");
  ASSERT_TRUE(like.Rows[0].LimitRatio);
  EXPECT_DOUBLE_EQ(3e9 / 5e9, *like.Rows[0].LimitRatio);        // the matched rows' ratios: 3/4, 3/5, 3/6
  EXPECT_EQ(like.Rows[0].LimitRatio, like.Rows[3].LimitRatio);  // every row of the run has it
  after.Runs[0].Target = "sse4";
  before.Runs.pop_back();
  const Comparison across = Compare(after, before, "b", true);
  EXPECT_FALSE(across.Rows[0].LimitRatio);
  EXPECT_FALSE(Compare(ReadResultsFile(kAfter), ReadResultsFile(kBefore), "b").Rows[0].LimitRatio);
}

}  // namespace
}  // namespace tbt
