#include "app/formats/even_frame.h"

#include <algorithm>

#include "platform/text_width.h"

namespace tbt {
namespace {

bool Framed(const std::string& line) { return line.size() >= 2 && line.front() == '|' && line.back() == '|'; }

bool Rule(const std::string& line) { return Framed(line) && line.find_first_not_of('-', 1) == line.size() - 1; }

// A framed line of several cells: its inner bars are set apart by spaces.
bool Cells(const std::string& line) { return Framed(line) && line.find(" | ") != std::string::npos; }

// The title's text cut at spaces into pieces of at most Width columns (a
// word longer than that stands alone), each framed as a line of its own.
void AddWrapped(const std::string& line, size_t width, std::vector<std::string>& out) {
  std::string text = line.substr(1, line.size() - 2);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  size_t start = text.find_first_not_of(' ');
  std::string piece;
  while (start != std::string::npos) {
    const size_t end = std::min(text.find(' ', start), text.size());
    const std::string word = text.substr(start, end - start);
    if (!piece.empty() && DisplayWidth(piece) + 1 + DisplayWidth(word) > width) {
      out.push_back("| " + piece + " |");
      piece.clear();
    }
    piece += (piece.empty() ? "" : " ") + word;
    start = text.find_first_not_of(' ', end);
  }
  out.push_back("| " + piece + " |");
}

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

std::vector<std::string> FitFrame(const std::vector<std::string>& Lines) {
  // Every framed line without the padding the report gave it (one space
  // before the closing bar), every rule as short as can be: EvenFrame
  // widens them all again to the widest.
  std::vector<std::string> trimmed;
  for (const std::string& line : Lines) {
    if (Rule(line)) trimmed.emplace_back("|-|");
    else if (Framed(line)) trimmed.push_back(line.substr(0, line.find_last_not_of(' ', line.size() - 2) + 1) + " |");
    else trimmed.push_back(line);
  }
  size_t width = kNarrowestFit;
  for (const std::string& line : trimmed)
    if (Cells(line)) width = std::max(width, DisplayWidth(line));
  std::vector<std::string> fitted;
  for (const std::string& line : trimmed) {
    if (Rule(line) && !fitted.empty() && Rule(fitted.back())) continue;
    if (Framed(line) && !Rule(line) && !Cells(line) && DisplayWidth(line) > width) AddWrapped(line, width - 4, fitted);
    else fitted.push_back(line);
  }
  return fitted;
}

}  // namespace tbt
