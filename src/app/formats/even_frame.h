// The report draws title rows to a width of its own, which matches the
// column rows only for tables of four columns; and a title wider than the
// table widens only its own lines. The command line's tables have other
// shapes, so their lines are evened out before they are written.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tbt {

// Every framed line ("|...|") widened to the longest one, just before its
// closing bar: rule lines with dashes, the others with spaces. Lines that
// are not framed stay as they are.
std::vector<std::string> EvenFrame(std::vector<std::string> Lines);

// A table fitted to the width its cells need: every framed line loses the
// padding before its closing bar, a title line (one cell) wider than the
// widest line of cells, and than kNarrowestFit, is wrapped at spaces onto
// lines of its own, so that a long note does not widen every line, and a
// rule line right under another is dropped. Even the result with EvenFrame.
inline constexpr size_t kNarrowestFit = 60;
std::vector<std::string> FitFrame(const std::vector<std::string>& Lines);

}  // namespace tbt
