/*
 * Hands GetCpuName a callable in place of the real reader, so the shown text depends on the given
 * string, or on the exception, and not on the machine running the test.
 */
#include "app/core/cpu_name.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tbt {

namespace {

// Runs of blanks shrink to one space and vanish at both ends, 60 characters are cut to 54, and a
// name of blanks alone gives the fallback.
TEST(CpuName, SqueezedCutAndFallingBack) {
  const struct {
    std::string stored;
    std::string shown;
  } cases[] = {
      {"  Model\t   X1\n", "Model X1"},
      {"  Fast  CPU  ", "Fast CPU"},
      {std::string(60, 'x'), std::string(54, 'x')},
      {" \t\r\n ", "unknow"},
      {"", "unknow"},
      {std::string("A\0B", 3), "A B"},      // the zero character is a blank
      {"Caf\xC3\xA9  X", "Caf\xC3\xA9 X"},  // codes 128..255 are not blanks
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, GetCpuName([&] { return c.stored; })) << c.stored;
}

TEST(CpuName, AFailingReadGivesUnknow) {
  EXPECT_EQ("unknow", GetCpuName([]() -> std::string { throw std::runtime_error("wrong type"); }));
}

}  // namespace
}  // namespace tbt
