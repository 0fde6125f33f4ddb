#include "app/cli/speedup_table.h"

#include <gtest/gtest.h>

namespace tbt {
namespace {

TEST(SpeedupTable, RatiosOverTheBaselinePerRowWithNaWhereNotComparable) {
  const std::vector<TargetRun> runs = {
      {"fast", {{"T1", "a", 1, 1, 1, 30}, {"T1", "b", 1, 1, 1, 10}, {"T2", "c", 1, 1, 0, 0}}},
      {"scalar", {{"T1", "a", 1, 1, 1, 10}, {"T1", "b", 1, 1, 1, 20}, {"T2", "c", 1, 1, 1, 5}}},
  };
  // Widths 9, 5 and 6: column rows are 30 characters, spanning rows 31; the
  // title is wider than the table and gets rule lines of its own length.
  const std::string rule(29, '-');
  const std::vector<std::string> expected = {
      "|" + std::string(42, '-') + "|",
      "| Speed-up over scalar (frames per second) |",
      "|" + std::string(42, '-') + "|",
      "| Test name | fast  | scalar |",
      "|" + rule + "|",
      "| T1                          |",
      "|" + rule + "|",
      "| a         | 3.00x | 1.00x  |",
      "| b         | 0.50x | 1.00x  |",
      "|" + rule + "|",
      "| T2                          |",
      "|" + rule + "|",
      "| c         | n/a   | 1.00x  |",
  };
  EXPECT_EQ(expected, SpeedupTable(runs, "scalar"));
  // Without the baseline the first run serves.
  EXPECT_EQ("| Speed-up over fast (frames per second) |", SpeedupTable({runs[0]}, "scalar")[1]);
}

}  // namespace
}  // namespace tbt
