// The chart of saved results: one series per run, named so that runs on
// the same instruction set at different thread counts stay apart.
#include "app/formats/chart_file.h"

#include <gtest/gtest.h>

#include "app/formats/result_json.h"

namespace tbt {
namespace {

const std::string kBefore = std::string(TBT_TEST_DATA_DIR) + "result_before.json";
const std::string kAfter = std::string(TBT_TEST_DATA_DIR) + "result_after.json";

TEST(ChartOfResults, SeriesNameTheInstructionSetAndAThreadCountOtherThanOne) {
  ResultSet results = ReadResultsFile(kBefore);
  ASSERT_EQ(2u, results.Runs.size());
  results.Runs[1].Threads = 4;
  const BarChart chart = ChartOfResults({{"now", &results}});
  EXPECT_EQ((std::vector<std::string>{"avx2", "emu128, 4 threads"}), chart.SeriesNames);
  // Of several results, the series come in their order and every name says
  // whose it is.
  const ResultSet after = ReadResultsFile(kAfter);
  const BarChart compared = ChartOfResults({{"before.json", &results}, {"after.json", &after}, {"now", &after}});
  EXPECT_EQ(
      (std::vector<std::string>{"before.json avx2", "before.json emu128, 4 threads", "after.json avx2", "now avx2"}),
      compared.SeriesNames);
  // Each instruction set keeps its hue in every chart; a later result's
  // series of the same set is a lighter tint of it, and every series differs.
  EXPECT_EQ(SeriesColour("avx2"), chart.SeriesColours[0]);
  EXPECT_EQ(SeriesColour("emu128"), chart.SeriesColours[1]);
  EXPECT_EQ((std::vector<uint32_t>{SeriesColour("avx2"), SeriesColour("emu128"), SeriesColour("avx2", 1),
                                   SeriesColour("avx2", 2)}),
            compared.SeriesColours);
}

}  // namespace
}  // namespace tbt
