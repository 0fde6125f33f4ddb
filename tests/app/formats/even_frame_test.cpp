// Tables fitted to their cells: long notes wrapped, doubled rules dropped,
// every framed line one width.
#include "app/formats/even_frame.h"

#include <gtest/gtest.h>

#include "platform/text_width.h"

namespace tbt {
namespace {

TEST(FitFrame, LongNotesWrapToTheCellsAndDoubledRulesGo) {
  const std::string cells = "| Draw alpha (+alpha_range) | 100000.00 | 125000.00 | 1.250x | ok |";
  const std::string padded = cells.substr(0, cells.size() - 1) + std::string(40, ' ') + "|";
  const std::string rule = "|" + std::string(cells.size() - 2, '-') + "|";
  const std::string longRule = "|" + std::string(padded.size() - 2, '-') + "|";
  const std::string note =
      "| gate SLOWER: the fastest repeat of [2] takes more than 5.0% more time than that of [1], and a rank test "
      "over the repeats agrees at 1% |";
  const std::vector<std::string> fitted =
      EvenFrame(FitFrame({longRule, padded, longRule, longRule, note, longRule, "", longRule}));
  const std::vector<std::string> expected = {
      rule,
      cells,
      rule,
      "| gate SLOWER: the fastest repeat of [2] takes more than 5.0%     |",
      "| more time than that of [1], and a rank test over the repeats    |",
      "| agrees at 1%                                                    |",
      rule,
      "",
      rule,
  };
  EXPECT_EQ(expected, fitted);
}

// A table of narrow cells keeps notes up to the narrowest fit whole; a word
// longer than the width stands alone rather than being cut.
TEST(FitFrame, NarrowTablesAndLongWords) {
  const std::string shortNote = "| " + std::string(kNarrowestFit - 4, 'x') + " |";
  EXPECT_EQ((std::vector<std::string>{"| a | b |", shortNote}), FitFrame({"| a | b |", shortNote}));
  const std::string word(kNarrowestFit + 10, 'w');
  const std::vector<std::string> fitted = FitFrame({"| a | b |", "| see " + word + " here |"});
  EXPECT_EQ((std::vector<std::string>{"| a | b |", "| see |", "| " + word + " |", "| here |"}), fitted);
  for (const std::string& line : EvenFrame(fitted)) EXPECT_EQ(kNarrowestFit + 14, DisplayWidth(line)) << line;
}

}  // namespace
}  // namespace tbt
