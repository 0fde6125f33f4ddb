// What the user is told while measuring: the progress line.
#include "app/cli/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tbt {
namespace {

TEST(ProgressLine, RewritesOneLineOnATerminalWritesLinesOrNothingElsewhere) {
  std::ostringstream terminal, lines, silent;
  {
    ProgressLine a(terminal, ProgressStyle::Rewritten), b(lines, ProgressStyle::Lines),
        c(silent, ProgressStyle::Silent);
    for (ProgressLine* p : {&a, &b, &c}) {
      p->Show("first, longer");
      p->Show("second");
    }
  }  // destroyed: the rewritten line is erased
  EXPECT_EQ("\rfirst, longer\x1b[K\rsecond\x1b[K\r\x1b[K", terminal.str());
  EXPECT_EQ("first, longer\nsecond\n", lines.str());
  EXPECT_EQ("", silent.str());
}

// A line as wide as the terminal would wrap, and the next rewrite would
// leave its first part behind: it is cut to the width less one column.
TEST(ProgressLine, ATerminalLineIsCutToTheTerminalsWidth) {
  int columns = 8;
  std::ostringstream terminal, lines;
  {
    ProgressLine a(terminal, ProgressStyle::Rewritten, [&columns] { return columns; });
    ProgressLine b(lines, ProgressStyle::Lines, [&columns] { return columns; });
    for (ProgressLine* p : {&a, &b}) {
      p->Show("0123456789");
      columns = 0;  // unknown: nothing is cut
      p->Show("0123456789");
      columns = 8;
    }
  }
  EXPECT_EQ("\r0123456\x1b[K\r0123456789\x1b[K\r\x1b[K", terminal.str());
  EXPECT_EQ("0123456789\n0123456789\n", lines.str());
}

TEST(ProgressLine, PhaseTextNamesTheSetTheRunTheTestAndThePhase) {
  EXPECT_EQ("avx2, run 2 of 5: Test 1: Draw alpha", PhaseText("avx2", 2, 5, "Test 1", "Draw alpha"));
  EXPECT_EQ("avx2, warm-up: Test 1: filling the noise", PhaseText("avx2", 0, 5, "Test 1", "filling the noise"));
  EXPECT_EQ("emu128: Test 4: Game scene", PhaseText("emu128", 1, 1, "Test 4", "Game scene"));
  EXPECT_EQ("emu128: loading the assets", PhaseText("emu128", 1, 1, "", "loading the assets"));
}

}  // namespace
}  // namespace tbt
