// Names compared case aside: what a user types against the program's own
// names and words, which are ASCII.
#pragma once

#include <string>
#include <string_view>

namespace tbt {

// Text with the ASCII capitals A to Z made small; every other byte kept, so
// that UTF-8 stays whole.
std::string AsciiLower(std::string_view Text);

}  // namespace tbt
