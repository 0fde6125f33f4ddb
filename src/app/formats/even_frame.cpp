#include "app/formats/even_frame.h"

#include <algorithm>

#include "platform/text_width.h"

namespace tbt {
namespace {

bool Framed(const std::string& line) { return line.size() >= 2 && line.front() == '|' && line.back() == '|'; }

}  // namespace

// Widths are counted in terminal columns, so that accented or CJK names
// keep the frame straight.
std::vector<std::string> EvenFrame(std::vector<std::string> Lines) {
  size_t width = 0;
  for (const std::string& line : Lines)
    if (Framed(line)) width = std::max(width, DisplayWidth(line));
  for (std::string& line : Lines) {
    const size_t columns = Framed(line) ? DisplayWidth(line) : width;
    if (columns >= width) continue;
    const char fill = line[1] == '-' && line.find_first_not_of('-', 1) == line.size() - 1 ? '-' : ' ';
    line.insert(line.size() - 1, width - columns, fill);
  }
  return Lines;
}

}  // namespace tbt
