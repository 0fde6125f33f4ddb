/*
 * Pads each line that starts and ends with '|' up to the widest such line, filling before its
 * closing bar; other lines pass through unchanged.
 */
#include "app/cli/even_frame.h"

#include <algorithm>

namespace tbt {
namespace {

bool Framed(const std::string& line) { return line.size() >= 2 && line.front() == '|' && line.back() == '|'; }

}  // namespace

std::vector<std::string> EvenFrame(std::vector<std::string> Lines) {
  size_t width = 0;
  for (const std::string& line : Lines)
    if (Framed(line)) width = std::max(width, line.size());
  for (std::string& line : Lines) {
    if (!Framed(line) || line.size() == width) continue;
    // A rule such as |---| grows by dashes, the rest by spaces.
    const char fill = line[1] == '-' && line.find_first_not_of('-', 1) == line.size() - 1 ? '-' : ' ';
    line.insert(line.size() - 1, width - line.size(), fill);
  }
  return Lines;
}

}  // namespace tbt
