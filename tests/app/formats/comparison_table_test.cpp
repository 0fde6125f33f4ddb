// The text table of results compared with a baseline: before.json, and
// after.json where one row got 25% faster, one takes 20% more time, one is
// unchanged and one is new.
#include "app/formats/comparison_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/formats/result_json.h"

namespace tbt {
namespace {

const std::string kBefore = std::string(TBT_TEST_DATA_DIR) + "result_before.json";
const std::string kAfter = std::string(TBT_TEST_DATA_DIR) + "result_after.json";

bool Has(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST(ComparisonTable, ShowsBothRatesTheRatioTheGateAndTheMean) {
  const Comparison c = Compare(ReadResultsFile(kAfter), ReadResultsFile(kBefore), "before.json");
  const std::vector<std::string> lines = ComparisonTable(
      {{{"before.json", "Test CPU 3000", "2026-01-02T03:04:05Z"}, {"after.json", "Test CPU 3000", "D"}}, {c}, 10.0});
  EXPECT_TRUE(Has(lines, "| [1] before.json: Test CPU 3000, 2026-01-02T03:04:05Z"));
  EXPECT_TRUE(Has(lines, "| Test name                 | [1]       | [2]       | [2]/[1]   | gate      |"));
  EXPECT_TRUE(Has(lines, "| avx2: Test 1: noise, 256x256, x2000"));
  EXPECT_TRUE(Has(lines, "| Draw alpha                | 100000.00 | 125000.00 | 1.250x    | ok "));
  EXPECT_TRUE(Has(lines, "| 0.833x    | SLOWER "));
  EXPECT_TRUE(Has(lines, "| 66666.67  | unmatched | not gated "));   // new in after.json
  EXPECT_TRUE(Has(lines, "| 10000.00  |           | unmatched |"));  // only in before.json
  EXPECT_TRUE(Has(lines, "| Geometric mean [2]/[1]: 1.014x (2 unmatched rows left out)"));
  EXPECT_TRUE(Has(lines, "| gate SLOWER: the fastest repeat of [2] takes more than 10.0% more time than that of [1]"));
  EXPECT_TRUE(Has(lines, "| gate limit moved: the streaming limit fell by more than 10.0% too"));
}

// Several results against the first: a rate and a ratio column each; a
// cross-matched ratio names the run it was compared with.
TEST(ComparisonTable, SeveralResultsEachAgainstTheFirst) {
  ResultSet before = ReadResultsFile(kBefore), after = ReadResultsFile(kAfter), other = ReadResultsFile(kAfter);
  before.Runs.pop_back();
  other.Runs[0].Target = "sse4";
  const std::vector<std::string> lines =
      ComparisonTable({{{"b.json", "P", "D1"}, {"a.json", "P", "D2"}, {"s.json", "Q", "D3"}},
                       {Compare(after, before, "b.json"), Compare(other, before, "b.json", true)},
                       {}});
  EXPECT_TRUE(Has(lines, "| [3] s.json: Q, D3"));
  EXPECT_TRUE(Has(lines, "| [1]       | [2]       | [2]/[1]   | [3]       | [3]/[1] "));
  EXPECT_TRUE(Has(lines, "| 100000.00 | 125000.00 | 1.250x    |           |      "));
  EXPECT_TRUE(Has(lines, "| sse4: Test 1: noise, 256x256, x2000"));
  EXPECT_TRUE(Has(lines, "| 100000.00 |           |           | 125000.00 | 1.250x vs avx2 |"));
  EXPECT_TRUE(Has(lines, "| Geometric mean [3]/[1]: 1.014x"));
  EXPECT_FALSE(Has(lines, "gate"));
}

}  // namespace
}  // namespace tbt
