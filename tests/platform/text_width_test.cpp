// Text measured in the columns a terminal gives it.
#include "platform/text_width.h"

#include <gtest/gtest.h>

namespace tbt {
namespace {

TEST(TextWidth, CountsColumnsNotBytes) {
  const struct {
    const char* text;
    size_t columns;
  } cases[] = {
      {"Draw alpha", 10},
      {"Draw \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 9},  // two bytes, one column each
      {"\xe6\xbc\xa2\xe5\xad\x97", 4},               // CJK: two columns each
      {"e\xcc\x81", 1},                              // a combining accent takes none
      {"\xf0\x9f\x9a\x80", 2},                       // an emoji
      {"\xff\xe6\xbc", 3},                           // broken UTF-8: a column a byte
  };
  for (const auto& c : cases) EXPECT_EQ(c.columns, DisplayWidth(c.text)) << c.text;
}

}  // namespace
}  // namespace tbt
