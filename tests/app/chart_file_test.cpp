// The chart of saved results: one series per run, named so that runs on
// the same instruction set at different thread counts stay apart.
#include "app/cli/chart_file.h"

#include <gtest/gtest.h>

#include "app/cli/result_json.h"

namespace tbt {
namespace {

const std::string kBefore = std::string(TBT_TEST_DATA_DIR) + "result_before.json";
const std::string kAfter = std::string(TBT_TEST_DATA_DIR) + "result_after.json";

TEST(ChartOfResults, SeriesNameTheInstructionSetAndAThreadCountOtherThanOne) {
  ResultSet results = ReadResultsFile(kBefore);
  ASSERT_EQ(2u, results.Runs.size());
  results.Runs[1].Threads = 4;
  const BarChart chart = ChartOfResults(results, "now", nullptr, "");
  EXPECT_EQ((std::vector<std::string>{"avx2", "emu128, 4 threads"}), chart.SeriesNames);
  // Against a baseline, its series come first and every name says whose it is.
  const ResultSet after = ReadResultsFile(kAfter);
  const BarChart compared = ChartOfResults(after, "after.json", &results, "before.json");
  EXPECT_EQ((std::vector<std::string>{"before.json avx2", "before.json emu128, 4 threads", "after.json avx2"}),
            compared.SeriesNames);
}

}  // namespace
}  // namespace tbt
