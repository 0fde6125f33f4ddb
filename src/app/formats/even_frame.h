// The report draws title rows to a width of its own, which matches the
// column rows only for tables of four columns; and a title wider than the
// table widens only its own lines. The command line's tables have other
// shapes, so their lines are evened out before they are written.
#pragma once

#include <string>
#include <vector>

namespace tbt {

// Every framed line ("|...|") widened to the longest one, just before its
// closing bar: rule lines with dashes, the others with spaces. Lines that
// are not framed stay as they are.
std::vector<std::string> EvenFrame(std::vector<std::string> Lines);

}  // namespace tbt
