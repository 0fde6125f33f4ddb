// Warnings about results not to be trusted as they are.
#include "app/results/trust_warnings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/formats/result_json.h"

namespace tbt {
namespace {

TEST(TrustWarnings, BusyMachineWhenTheLoadExceedsHalfTheProcessors) {
  const struct {
    std::optional<double> load;
    int32_t cores;
    bool warned;
  } cases[] = {{std::nullopt, 4, false}, {2.0, 4, false}, {2.01, 4, true}, {0.6, 1, true}, {0.4, 1, false}};
  for (const auto& c : cases) EXPECT_EQ(c.warned, !LoadWarnings(c.load, c.cores).empty()) << c.load.value_or(-1);
  EXPECT_EQ(
      (std::vector<std::string>{"the machine looks busy: load average 3.50 over the last minute on 4 processors"}),
      LoadWarnings(3.5, 4));
}

// A clock exactly a tenth higher, 3000 to 3300 MHz, still passes, while 3301 warns. With no
// reading or a single one there is nothing to compare, so no warning follows.
TEST(TrustWarnings, ClockThatMovedByMoreThanATenth) {
  const struct {
    std::vector<double> mhz;
    bool warned;
  } cases[] = {
      {{}, false}, {{3000}, false}, {{3000, 3300, 3100}, false}, {{3000, 3301}, true}, {{2000, 3000, 2900}, true}};
  for (const auto& c : cases) EXPECT_EQ(c.warned, !ClockWarnings(c.mhz).empty()) << c.mhz.size();
  EXPECT_EQ((std::vector<std::string>{"the processor clock changed between 2000 and 3000 MHz during the runs"}),
            ClockWarnings({2000, 3000}));
}

TEST(TrustWarnings, RowsWithAWideSpreadOrDisagreeingRuns) {
  ResultSet results = ReadResultsFile(std::string(TBT_TEST_DATA_DIR) + "result_before.json");
  EXPECT_TRUE(RowWarnings(results.Runs).empty());  // spreads of at most 5%
  // The runs differ by 0.01 s around a median of 0.04 s, which gives the 25.0% expected below,
  // over the 10% above which a spread counts as wide.
  results.Runs[0].Rows[1].Seconds = {0.04, 0.05, 0.04};
  // Set by hand on a row whose spread stays narrow, so that its only warning is the one about
  // differing destinations.
  results.Runs[1].Rows[0].ChecksumsAgree = false;
  results.Runs[1].Threads = 2;  // named, so that runs at two counts read apart
  EXPECT_EQ(
      (std::vector<std::string>{
          "wide spread of 25.0% between the runs of avx2, 1 thread, Test 1: noise, 256x256, x2000, Draw alpha (MMX)",
          "the runs of emu128, 2 threads, Test 1: noise, 256x256, x2000, Draw alpha left different destinations"}),
      RowWarnings(results.Runs));
}

// Several wide rows are one line, naming the runs and the range of their
// spreads; asked for, every row is named.
TEST(TrustWarnings, SeveralWideRowsAreOneLineUnlessEveryRowIsAsked) {
  ResultSet results = ReadResultsFile(std::string(TBT_TEST_DATA_DIR) + "result_before.json");
  ASSERT_EQ(2u, results.Runs.size());
  // A copy of the avx2 results at another thread count lets the summary name one target with both
  // counts.
  results.Runs.push_back(results.Runs[0]);
  results.Runs[2].Threads = 2;
  size_t rows = 0;
  // The total counts the rows of all three results, the emu128 ones included, though only avx2
  // rows are wide.
  for (const TargetResults& run : results.Runs) rows += run.Rows.size();
  results.Runs[0].Rows[0].Seconds = {0.04, 0.05, 0.04};
  // 0.01 s over a median of 0.02 s is 50.0%, the upper end of the range; the row above gives
  // 25.0%, the lower end.
  results.Runs[2].Rows[1].Seconds = {0.02, 0.03, 0.02};
  EXPECT_EQ((std::vector<std::string>{"wide spread (over 10%) in 2 of " + std::to_string(rows) +
                                      " rows of avx2, 1 and 2 threads, 25.0% to 50.0%: the machine was not quiet "
                                      "(-v names every row)"}),
            RowWarnings(results.Runs));
  const std::vector<std::string> every = RowWarnings(results.Runs, SpreadDetail::EveryRow);
  ASSERT_EQ(2u, every.size()) << every.front();
  EXPECT_NE(std::string::npos, every[0].find(" between the runs of avx2, 1 thread, ")) << every[0];
  EXPECT_NE(std::string::npos, every[1].find(" between the runs of avx2, 2 threads, ")) << every[1];
}

// A result read back tells of the run that saved it: its warnings say so,
// once, however often it is saved and read again.
TEST(TrustWarnings, ASavedResultsWarningsAreMarkedAsTheSavedRunsOnce) {
  ResultSet saved = ReadResultsFile(std::string(TBT_TEST_DATA_DIR) + "result_after.json");
  saved.Warnings.push_back("the machine looks busy: load average 3.00 over the last minute on 2 processors");
  MarkSavedWarnings(saved);
  // The text read back already carries the prefix from the first marking, so the second call must
  // leave it alone; otherwise it would start with "saved run: " twice.
  ResultSet again = ResultsFromJson(ResultsToJson(saved), "again.json");
  MarkSavedWarnings(again);
  EXPECT_EQ((std::vector<std::string>{
                "saved run: wide spread of 12.5% between the runs of avx2, Test 1: noise, 256x256, x2000, Draw alpha",
                "saved run: the machine looks busy: load average 3.00 over the last minute on 2 processors"}),
            again.Warnings);
}

}  // namespace
}  // namespace tbt
