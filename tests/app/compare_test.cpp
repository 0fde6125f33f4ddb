// Comparisons of two saved results: before.json, and after.json where one
// row got 25% faster, one takes 20% more time, one is unchanged and one is
// new.
#include "app/cli/compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/cli/result_json.h"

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
  } expected[] = {{"Draw alpha", 1.25}, {"Draw alpha (MMX)", 0.04 / 0.048}, {"Draw alpha (+alpha_range)", std::nullopt},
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

// Rows are matched on the same instruction set; a baseline of one set
// serves every set.
TEST(Compare, MatchesTheInstructionSet) {
  ResultSet before = ReadResultsFile(kBefore), after = ReadResultsFile(kAfter);
  after.Runs[0].Target = "emu128";
  Comparison c = Compare(after, before, "b");
  EXPECT_NEAR(0.2 / 0.016, *c.Rows[0].Ratio, 1e-12);  // against the emu128 run
  EXPECT_FALSE(c.Rows[1].Ratio);                      // the emu128 run has no such row
  after.Runs[0].Target = "sse4";
  EXPECT_FALSE(Compare(after, before, "b").Rows[0].Ratio);  // no sse4 run, and more than one run
  before.Runs.pop_back();
  EXPECT_NEAR(1.25, *Compare(after, before, "b").Rows[0].Ratio, 1e-12);
}

// Rows are matched on the thread count too; a run on another count of the
// same instruction set serves, with a warning.
TEST(Compare, MatchesTheThreadCount) {
  ResultSet before = ReadResultsFile(kBefore), after = ReadResultsFile(kAfter);
  before.Runs.push_back(before.Runs[0]);
  before.Runs.back().Threads = 2;
  before.Runs.back().Rows[0].Row.Fps *= 2;
  after.Runs[0].Threads = 2;
  EXPECT_NEAR(1.25 / 2, *Compare(after, before, "b").Rows[0].Ratio, 1e-12);
  after.Runs[0].Threads = 4;
  EXPECT_NEAR(1.25, *Compare(after, before, "b").Rows[0].Ratio, 1e-12);
  const std::vector<std::string> warnings = ComparabilityWarnings(after, before, "b");
  EXPECT_NE(warnings.end(), std::find(warnings.begin(), warnings.end(),
                                      "compared with b, which differs in thread count: 4 here, 1 there"));
}

TEST(Compare, TableShowsBothRatesTheRatioAndTheMean) {
  const std::vector<std::string> lines =
      ComparisonTable(Compare(ReadResultsFile(kAfter), ReadResultsFile(kBefore), "before.json"));
  const auto has = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(has("Compared with before.json"));
  EXPECT_TRUE(has("| Draw alpha "));
  EXPECT_TRUE(has("| 100000.00 | 125000.00 | 1.250x |"));
  EXPECT_TRUE(has("| 0.833x |"));
  EXPECT_TRUE(has("| n/a "));
  EXPECT_TRUE(has("| Geometric mean: 1.014x"));
}

}  // namespace
}  // namespace tbt
