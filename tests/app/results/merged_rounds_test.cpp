// Rounds measured as separate runs, joined as the repeats of one run.
#include "app/results/merged_rounds.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace tbt {
namespace {

RowSeries Row(const char* routine, std::vector<double> seconds, double limit) {
  RowSeries s;
  s.Row.Test = "Test 1";
  s.Row.Routine = routine;
  s.Row.Count = 100;
  s.Row.Pixels = 1000;
  s.Row.LimitPixelsPerSecond = limit;
  // The median must be taken before the next line moves the repeats away. Fps is left unset here,
  // so a merged row's rate cannot simply be copied from a round.
  s.Row.Seconds = Median(seconds);
  s.Seconds = std::move(seconds);
  return s;
}

ResultSet Round(double alphaSeconds, double keySeconds, double limit, std::vector<std::string> warnings = {}) {
  ResultSet r;
  r.Context.Seed = 7;
  r.Context.Repeat = 1;
  r.Runs.push_back({"avx2", {Row("Draw alpha", {alphaSeconds}, limit), Row("Draw", {keySeconds}, limit)}, {}, 2});
  r.Warnings = std::move(warnings);
  return r;
}

TEST(MergeRounds, EveryRoundIsARepeatOfEachRow) {
  // The load warnings of the first two rounds differ in their number alone and count as one kind.
  // The third round brings a new kind and a spread warning of its own.
  const ResultSet merged =
      MergeRounds({Round(0.30, 0.10, 4e9, {"busy: load 2.5"}), Round(0.10, 0.11, 2e9, {"busy: load 3.25"}),
                   Round(0.20, 0.30, 3e9, {"clock moved", "wide spread of 1.0% between the runs of a round"})});
  EXPECT_EQ(3, merged.Context.Repeat);
  EXPECT_EQ(7u, merged.Context.Seed);
  ASSERT_EQ(1u, merged.Runs.size());
  EXPECT_EQ("avx2", merged.Runs[0].Target);
  EXPECT_EQ(2, merged.Runs[0].Threads);
  ASSERT_EQ(2u, merged.Runs[0].Rows.size());
  const RowSeries& alpha = merged.Runs[0].Rows[0];
  EXPECT_EQ("Draw alpha", alpha.Row.Routine);
  // The times stay in the order of the rounds, unsorted; their median is 0.20, which gives 100 /
  // 0.20 = 500 frames per second.
  EXPECT_EQ((std::vector<double>{0.30, 0.10, 0.20}), alpha.Seconds);
  EXPECT_DOUBLE_EQ(0.20, alpha.Row.Seconds);
  EXPECT_DOUBLE_EQ(100 / 0.20, alpha.Row.Fps);
  EXPECT_DOUBLE_EQ(3e9, alpha.Row.LimitPixelsPerSecond);  // the median of the rounds' limits
  EXPECT_EQ((std::vector<double>{0.10, 0.11, 0.30}), merged.Runs[0].Rows[1].Seconds);
  // Each kind of warning once, as the first round said it, then the joined rows' wide spread.
  ASSERT_GE(merged.Warnings.size(), 3u);
  EXPECT_EQ("busy: load 2.5", merged.Warnings[0]);
  EXPECT_EQ("clock moved", merged.Warnings[1]);
  EXPECT_NE(std::string::npos, merged.Warnings[2].find("spread"));
  // A round's own spread is left to the joined rows'.
  for (const std::string& warning : merged.Warnings) EXPECT_EQ(std::string::npos, warning.find("of a round"));
}

TEST(MergeRounds, ARoundOfSeveralRepeatsCountsAsItsFastest) {
  ResultSet a = Round(0.1, 0.1, 1e9), b = Round(0.1, 0.1, 1e9);
  a.Runs[0].Rows[0] = Row("Draw alpha", {0.2, 0.1, 0.15}, 1e9);
  b.Runs[0].Rows[0] = Row("Draw alpha", {0.4, 0.5, 0.3}, 1e9);
  a.Runs[0].Rows[1] = Row("Draw", {0.1, 0.1}, 1e9);
  b.Runs[0].Rows[1] = Row("Draw", {0.1, 0.1}, 1e9);
  const ResultSet merged = MergeRounds({a, b});
  // The fastest of 0.2, 0.1 and 0.15 is 0.1, and of 0.4, 0.5 and 0.3 it is 0.3. Medians would have
  // given 0.15 and 0.4.
  EXPECT_EQ((std::vector<double>{0.1, 0.3}), merged.Runs[0].Rows[0].Seconds);
  // The repeat count is the number of rounds, not the six measurements behind the first row.
  EXPECT_EQ(2, merged.Context.Repeat);
}

TEST(MergeRounds, RoundsThatMeasuredOtherRowsAreRefused) {
  // Each of the three departs from the normal round in one way: a routine's name, the instruction
  // set, or the number of rows.
  ResultSet renamed = Round(0.1, 0.1, 1e9), otherSet = Round(0.1, 0.1, 1e9), fewer = Round(0.1, 0.1, 1e9);
  renamed.Runs[0].Rows[1].Row.Routine = "Draw alpha (MMX)";
  otherSet.Runs[0].Target = "sse4";
  fewer.Runs[0].Rows.pop_back();
  for (const ResultSet& odd : {renamed, otherSet, fewer})
    EXPECT_THROW(MergeRounds({Round(0.1, 0.1, 1e9), odd}), Exception);
  // Without a round there is nothing to take the context and the rows from, so an empty list is
  // refused rather than merged into an empty result.
  EXPECT_THROW(MergeRounds({}), Exception);
}

}  // namespace
}  // namespace tbt
