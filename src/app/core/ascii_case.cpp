/*
 * Lowers a copy by a range test, so the locale plays no part.
 */
#include "app/core/ascii_case.h"

namespace tbt {

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

}  // namespace tbt
