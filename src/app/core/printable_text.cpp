/*
 * Walks text one UTF-8 character at a time and rewrites those unfit for printing, either as a
 * question mark or as escaped bytes.
 */
#include "app/core/printable_text.h"

#include <cstdio>

#include "platform/text_width.h"

namespace tbt {
namespace {

bool Controls(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Calls Each (the character's bytes, whether they are safe to print).
template <class Each>
void ForEachCharacter(std::string_view text, Each each) {
  // Ends only because each step advances by at least one byte, invalid input included.
  for (size_t at = 0; at < text.size();) {
    const Utf8Character c = NextUtf8(text, at);
    each(text.substr(at, c.Bytes), c.Valid && !Controls(c.CodePoint));
    at += c.Bytes;
  }
}

}  // namespace

std::string PrintableText(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  ForEachCharacter(Text, [&](std::string_view c, bool safe) { out += safe ? c : "?"; });
  return out;
}

std::string EscapedText(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  ForEachCharacter(Text, [&](std::string_view c, bool safe) {
    // Doubled, so that a literal \x41 in the text can't be taken for an escaped byte.
    if (c == "\\") {
      out += "\\\\";
    } else if (safe) {
      out += c;
    } else {
      // U+009B, stored as C2 9B, becomes \xC2\x9B.
      for (const char byte : c) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(byte));
        out += hex;
      }
    }
  });
  return out;
}

}  // namespace tbt
