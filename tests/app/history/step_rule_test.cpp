// The step rule on series of run medians: quiet and noisy unchanged series
// pass, a real step either way is flagged, too short a history is not judged.
#include <gtest/gtest.h>

#include "app/history/history_table.h"
#include "app/history/step_rule.h"

namespace tbt {
namespace {

// Runs of three repeats around each median, spread by Spread (a fraction).
std::vector<RunPoint> Series(const std::vector<double>& medians, double spread = 0.01) {
  std::vector<RunPoint> points;
  // Spread is the full width of the range, half of it on each side of the median. With 0.05, a
  // median of 1.00 gets the bounds 0.975 and 1.025; with 0.0 all three values are equal.
  for (const double m : medians) points.push_back({m, m * (1 - spread / 2), m * (1 + spread / 2)});
  return points;
}

TEST(StepRule, FlagsOnlyANewestRunBeyondTheEarlierRunsNoise) {
  struct Case {
    const char* Name;
    std::vector<RunPoint> Runs;
    StepVerdict Expected;
  };
  // The last point of each series is the run being judged, and the ones before it are its history.
  // In the outlier case the earlier runs have a median of 1.0005 despite the 2.5, so 1.08 is about
  // 8% off and must still be flagged. In the window case, counting all 22 earlier runs would give
  // a median of 2.0, and 1.01 would look like a large speed-up; against the recent level of 1.0 it
  // is a move of 1%.
  const Case cases[] = {
      {"steady", Series({1.00, 1.002, 0.998, 1.001, 0.999, 1.003}), StepVerdict::Steady},
      {"steady, 1.5% off within the floor", Series({1.00, 1.002, 0.998, 1.001, 0.999, 1.015}), StepVerdict::Steady},
      {"noisy but unchanged", Series({1.00, 1.09, 0.93, 1.06, 0.95, 1.08, 0.97, 1.10}, 0.05), StepVerdict::Steady},
      {"wide repeats explain a moved median", Series({1.00, 1.00, 1.00, 1.00, 1.12}, 0.15), StepVerdict::Steady},
      {"one outlier earlier does not widen the band", Series({1.00, 1.001, 2.5, 0.999, 1.002, 1.00, 1.08}),
       StepVerdict::Slower},
      {"a real step, slower", Series({1.00, 1.01, 0.99, 1.005, 0.995, 1.25}), StepVerdict::Slower},
      {"a noisy history with a step beyond its noise", Series({1.00, 1.09, 0.93, 1.06, 0.95, 1.08, 0.97, 1.60}, 0.05),
       StepVerdict::Slower},
      {"a real step, faster", Series({1.00, 1.01, 0.99, 1.005, 0.995, 0.80}), StepVerdict::Faster},
      {"too few runs", Series({1.00, 1.00, 1.00, 2.00}), StepVerdict::TooFewRuns},
      {"one run", Series({1.00}), StepVerdict::TooFewRuns},
      {"none", {}, StepVerdict::TooFewRuns},
      // An old level long left behind: only the last runs count.
      {"an old level beyond the window", Series({2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0,
                                                 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.01}),
       StepVerdict::Steady},
  };
  for (const Case& c : cases) {
    const StepFinding found = FindStep(c.Runs);
    // Change and band are printed so that a failing case shows how far it lay from the limit.
    // EXPECT rather than ASSERT lets the remaining cases still run.
    EXPECT_EQ(c.Expected, found.Verdict) << c.Name << ": change " << found.Change << ", band " << found.Band;
  }
}

TEST(StepRule, ReportsTheChangeAgainstTheEarlierMedianAndTheBandItWasJudgedBy) {
  // Equal earlier runs with no spread leave no noise to measure, so the band falls back to its
  // floor. The change is a fraction of the earlier median, not a percentage: 1.5 against 1.0 gives
  // 0.5.
  const StepFinding found = FindStep(Series({1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.5}, 0.0));
  // Seven points but six earlier runs: the newest one is not part of the history it is judged
  // against.
  EXPECT_EQ(6u, found.EarlierRuns);
  EXPECT_DOUBLE_EQ(0.5, found.Change);
  EXPECT_DOUBLE_EQ(kMinBand, found.Band);
}

// A result of one row on one machine, with one run's median time.
ResultSet OneRow(const std::string& host, const std::string& date, double seconds) {
  ResultSet r;
  r.Context.Host = host;
  r.Context.Date = date;
  r.Context.Version = "1.0.0";
  TargetResults& t = r.Runs.emplace_back();
  t.Target = "avx2";
  RowSeries& row = t.Rows.emplace_back();
  // Fps follows from the count and the time, so the row stays consistent with itself: 10 frames in
  // 3.0 seconds is about 3.33.
  row.Row = {.Test = "Test 1", .Routine = "Draw alpha", .Count = 10, .Seconds = seconds, .Fps = 10 / seconds};
  // The repeats lie 1% either side, which keeps their median at the given seconds: 3.0 gives 2.97,
  // 3.0 and 3.03.
  row.Seconds = {seconds * 0.99, seconds, seconds * 1.01};
  return r;
}

TEST(HistoryTable, KeepsEachMachinesSeriesApartAndFlagsTheStepOnItsOwnMachine) {
  std::vector<ResultSet> runs;
  // The two machines are recorded in turn. If their runs fell into one series it would alternate
  // between 1.0 and 3.0, and a 30% step would be lost in that noise.
  for (int i = 0; i < 5; ++i) {
    const std::string date = "2026-12-0" + std::to_string(i + 1) + "T00:00:00Z";
    runs.push_back(OneRow("fast", date, 1.0));
    runs.push_back(OneRow("slow", date, 3.0));  // another level, but no step on its own machine
  }
  runs.push_back(OneRow("fast", "2026-12-09T00:00:00Z", 1.3));
  runs.push_back(OneRow("slow", "2026-12-09T00:00:00Z", 3.0));
  const std::vector<HistorySeries> history = CollectHistory(runs);
  // ASSERT, because the lines below index both series.
  ASSERT_EQ(2u, history.size());
  EXPECT_EQ("fast", history[0].Machine);
  EXPECT_EQ(6u, history[0].Points.size());
  EXPECT_EQ(StepVerdict::Slower, history[0].Step.Verdict);
  EXPECT_EQ(StepVerdict::Steady, history[1].Step.Verdict);
  std::string text;
  // Each line gets its newline back so that the search below can require the heading to end right
  // after the machine's name.
  for (const std::string& line : HistoryLines(history)) text += line + "\n";
  EXPECT_NE(std::string::npos, text.find("avx2 | Test 1 | Draw alpha | fast\n")) << text;
  EXPECT_NE(std::string::npos, text.find("STEP: slower by 30.0%")) << text;
  EXPECT_NE(std::string::npos, text.find("steady: 0.0%")) << text;
}

TEST(HistoryTable, NewestRunsCutsWhatIsShownNotTheSeriesTheStepIsJudgedOn) {
  std::vector<ResultSet> runs;
  // Five runs at 1.0 and a newest one at 1.3, a step of 30%. The day is written as one digit after
  // a zero, so this pattern holds for up to nine runs.
  for (int i = 0; i < 6; ++i)
    runs.push_back(OneRow("host", "2026-12-0" + std::to_string(i + 1) + "T00:00:00Z", i < 5 ? 1.0 : 1.3));
  const std::vector<HistorySeries> history = CollectHistory(runs);
  const std::vector<HistorySeries> shown = NewestRuns(history, 2);
  ASSERT_EQ(1u, shown.size());
  ASSERT_EQ(2u, shown[0].Points.size());
  // The two newest runs are kept, still with the older one first.
  EXPECT_EQ("2026-12-05T00:00:00Z", shown[0].Points[0].Date);
  EXPECT_EQ("2026-12-06T00:00:00Z", shown[0].Points[1].Date);
  // The verdict is carried over from the full series. Judged again on the two points shown, there
  // would be one earlier run, too few for any verdict.
  EXPECT_EQ(StepVerdict::Slower, shown[0].Step.Verdict);
  EXPECT_EQ(5u, shown[0].Step.EarlierRuns);
  EXPECT_EQ(6u, NewestRuns(history, 10)[0].Points.size());  // fewer runs than asked: every one
}

// "steady" only for a move within the floor; a larger move that the earlier
// runs' noise still covers is "inconclusive", not steady.
TEST(HistoryTable, SaysSteadyOnlyForASmallMoveAndInconclusiveWhenTheNoiseIsWiderThanTheMove) {
  struct Case {
    std::vector<double> Medians;
    const char* Expected;
  };
  // The median of the earlier runs is 1.0 in each case, so the last value gives the move directly.
  // 1.01 stays under the 2.0% floor and is steady; 1.08 is beyond that floor but inside the 22.2%
  // that the scattered earlier runs allow, so it is inconclusive. The last case has four runs, of
  // which three are earlier ones.
  const Case cases[] = {
      {{1.0, 1.0, 1.0, 1.0, 1.0, 1.01},
       "steady: 1.0% from the median of the 5 earlier runs, within their noise (2.0%)"},
      {{1.0, 1.1, 0.9, 1.05, 0.95, 1.08},
       "inconclusive: 8.0% from the median of the 5 earlier runs, within their noise (22.2%)"},
      {{1.0, 1.0, 1.0, 1.0, 1.0, 0.7},
       "STEP: faster by 30.0% than the median of the 5 earlier runs, beyond their noise (2.0%)"},
      {{1.0, 1.0, 1.0, 1.3}, "no verdict: 3 earlier runs, 4 needed"},
  };
  for (const Case& c : cases) {
    std::vector<ResultSet> runs;
    for (size_t i = 0; i < c.Medians.size(); ++i)
      runs.push_back(OneRow("host", "2026-12-0" + std::to_string(i + 1) + "T00:00:00Z", c.Medians[i]));
    const std::vector<std::string> lines = HistoryLines(CollectHistory(runs));
    // With a single series the verdict is the last line, indented by two spaces. The whole line is
    // compared, so a change of wording or rounding in the report has to be made here too.
    EXPECT_EQ(std::string("  ") + c.Expected, lines.back());
  }
}

}  // namespace
}  // namespace tbt
