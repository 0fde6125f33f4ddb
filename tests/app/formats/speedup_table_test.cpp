/*
 * Checks the text tables that set benchmark runs side by side, using small hand-made rows so that
 * every ratio can be worked out by hand. Each test builds a list of runs, renders it and compares
 * the resulting lines character for character, so padding and rule lengths count as much as the
 * numbers. Speed-ups are quotients of frames per second against a baseline run; scaling also
 * divides by the growth in threads.
 */
#include "app/formats/speedup_table.h"

#include <gtest/gtest.h>

namespace tbt {
namespace {

RowResult Row(const char* test, const char* routine, double seconds, double fps) {
  RowResult r;
  r.Test = test;
  r.Routine = routine;
  r.Seconds = seconds;
  r.Fps = fps;
  return r;
}

TEST(SpeedupTable, RatiosOverTheBaselinePerRowWithNaWhereNotComparable) {
  // Row a gives 30/10 = 3.00x and b 10/20 = 0.50x; c has no frame rate in the fast run, so only
  // that cell is n/a.
  const std::vector<TargetRun> runs = {
      {"fast", {Row("T1", "a", 1, 30), Row("T1", "b", 1, 10), Row("T2", "c", 0, 0)}},
      {"emu128", {Row("T1", "a", 1, 10), Row("T1", "b", 1, 20), Row("T2", "c", 1, 5)}},
  };
  // Widths 9, 5 and 6: column rows are 30 characters, spanning rows 31; the
  // title is wider than the table and gets rule lines of its own length.
  const std::string rule(29, '-');
  const std::vector<std::string> expected = {
      "|" + std::string(54, '-') + "|",
      "| Speed-up over emu128 on 1 thread (frames per second) |",
      "|" + std::string(54, '-') + "|",
      "| Test name | fast  | emu128 |",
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
  EXPECT_EQ(expected, SpeedupTable(runs, "emu128"));
  // Without the baseline the last run serves.
  EXPECT_EQ("| Speed-up over emu128 on 1 thread (frames per second) |", SpeedupTable(runs, "plain C++")[1]);
}

// The plain C++ baseline measures fewer rows: each row is matched by name.
TEST(SpeedupTable, RowsMatchTheBaselineByTestAndRoutine) {
  // The baseline lists a and b in reverse, so pairing by position would give a 30/5 = 6.00x. G
  // repeats the routine name a, which must not borrow T1's rate.
  const std::vector<TargetRun> runs = {
      {"fast", {Row("T1", "a", 1, 30), Row("T1", "b", 1, 10), Row("G", "a", 1, 7)}},
      {"plain C++", {Row("T1", "b", 1, 5), Row("T1", "a", 1, 10)}},
  };
  const std::vector<std::string> table = SpeedupTable(runs, "plain C++");
  EXPECT_EQ("| Speed-up over plain C++ on 1 thread (frames per second) |", table[1]);
  const std::vector<std::string> rows(table.end() - 6, table.end());
  EXPECT_EQ((std::vector<std::string>{"| a         | 3.00x | 1.00x     |", "| b         | 2.00x | 1.00x     |",
                                      "|" + std::string(32, '-') + "|", "| G                              |",
                                      "|" + std::string(32, '-') + "|", "| a         | n/a   | n/a       |"}),
            rows);
}

TEST(ScalingTable, SpeedUpAndEfficiencyOverTheFewestThreads) {
  // The single-thread run stands second: the baseline is found by thread count, while columns keep
  // the order given.
  const std::vector<TargetRun> runs = {
      {"avx2", {Row("T1", "a", 1, 20), Row("T1", "b", 1, 0)}, 2},
      {"avx2", {Row("T1", "a", 1, 10), Row("T1", "b", 1, 5)}, 1},
      {"avx2", {Row("T1", "a", 1, 30), Row("T1", "b", 1, 5)}, 4},
  };
  const std::vector<std::string> lines = ScalingTable(runs);
  ASSERT_EQ(9u, lines.size());
  EXPECT_EQ("| Scaling on avx2 over 1 thread (speed-up, efficiency) |", lines[1]);
  EXPECT_EQ("| Test name | 2 threads  | 1 thread   | 4 threads |", lines[3]);
  // On 4 threads 30/10 = 3.00x, and 3/4 gives 75%.
  EXPECT_EQ("| a         | 2.00x 100% | 1.00x 100% | 3.00x 75% |", lines[7]);
  EXPECT_EQ("| b         | n/a        | 1.00x 100% | 1.00x 25% |", lines[8]);
}

}  // namespace
}  // namespace tbt
