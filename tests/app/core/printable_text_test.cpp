// Text from outside the program as it is printed: controls replaced or
// escaped, whatever bytes it holds, and measured in terminal columns.
#include "app/core/printable_text.h"

#include <gtest/gtest.h>

namespace tbt {
namespace {

TEST(PrintableText, ControlsAndBrokenUtf8AreReplacedOrEscaped) {
  const struct {
    std::string text, printable, escaped;
  } cases[] = {
      {"Draw alpha", "Draw alpha", "Draw alpha"},
      {"\x1b[2J\n\x07\x7f", "?[2J???", "\\x1B[2J\\x0A\\x07\\x7F"},
      {"a\xc2\x9b"
       "31mb",
       "a?31mb", "a\\xC2\\x9B31mb"},  // C1 CSI
      {"\xe2\x80\xae"
       "txt.exe",
       "?txt.exe", "\\xE2\\x80\\xAEtxt.exe"},                                   // right-to-left override
      {"\xe2\x81\xa6x\xe2\x81\xa9", "?x?", "\\xE2\\x81\\xA6x\\xE2\\x81\\xA9"},  // isolates
      {"\xff\xc0\xaf", "???", "\\xFF\\xC0\\xAF"},                               // invalid, overlong
      {"\xed\xa0\x80", "???", "\\xED\\xA0\\x80"},                               // a surrogate
      {"\xe6\xbc", "??", "\\xE6\\xBC"},                                         // cut short
      {"caf\xc3\xa9 \xe6\xbc\xa2\xe5\xad\x97 \xf0\x9f\x9a\x80", "caf\xc3\xa9 \xe6\xbc\xa2\xe5\xad\x97 \xf0\x9f\x9a\x80",
       "caf\xc3\xa9 \xe6\xbc\xa2\xe5\xad\x97 \xf0\x9f\x9a\x80"},
      {"a\\b", "a\\b", "a\\\\b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.printable, PrintableText(c.text)) << c.escaped;
    EXPECT_EQ(c.escaped, EscapedText(c.text));
  }
}

}  // namespace
}  // namespace tbt
