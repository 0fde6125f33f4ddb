/*
 * Formats text and numbers as CSV cells. Text that a spreadsheet could take for a formula gets a
 * leading apostrophe inside quotes, so =1+2 is written as "'=1+2".
 */
#include "app/core/csv_cell.h"

#include <charconv>
#include <string_view>

namespace tbt {

std::string CsvText(const std::string& field) {
  const bool formula = !field.empty() && std::string_view("=+-@\t\r").find(field[0]) != std::string_view::npos;
  if (!formula && field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = formula ? "\"'" : "\"";
  // A quote inside a quoted cell is written twice.
  for (const char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// The output has no exponent, and its decimal point does not depend on the locale.
std::string CsvNumber(double value) {
  char text[400];  // the longest fixed form of a double
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
  return std::string(text, end);
}

}  // namespace tbt
