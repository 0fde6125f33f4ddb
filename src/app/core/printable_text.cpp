#include "app/core/printable_text.h"

#include <cstdint>
#include <cstdio>

namespace tbt {
namespace {

// One character of UTF-8: its code point and its length in bytes; a byte
// that starts no valid sequence (overlong, a surrogate, past U+10FFFF, cut
// short) is a character of its own with no code point.
struct Character {
  char32_t CodePoint;
  size_t Bytes;
  bool Valid;
};

Character Next(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};
  const size_t bytes = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (bytes == 0 || lead > 0xF4 || at + bytes > text.size()) return {0, 1, false};
  char32_t code = lead & (0x7F >> bytes);
  for (size_t i = 1; i < bytes; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {0, 1, false};
    code = (code << 6) | (byte(i) & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[bytes] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0, 1, false};
  return {code, bytes, true};
}

bool Controls(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Calls Each (the character's bytes, whether they are safe to print).
template <class Each>
void ForEachCharacter(std::string_view text, Each each) {
  for (size_t at = 0; at < text.size();) {
    const Character c = Next(text, at);
    each(text.substr(at, c.Bytes), c.Valid && !Controls(c.CodePoint));
    at += c.Bytes;
  }
}

bool Wide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x1F680 && c <= 0x1F6FF) ||
         (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool Combining(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200B || c == 0x200D;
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
    if (c == "\\") {
      out += "\\\\";
    } else if (safe) {
      out += c;
    } else {
      for (const char byte : c) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(byte));
        out += hex;
      }
    }
  });
  return out;
}

size_t DisplayWidth(std::string_view Text) {
  size_t width = 0;
  for (size_t at = 0; at < Text.size();) {
    const Character c = Next(Text, at);
    width += !c.Valid ? 1 : Combining(c.CodePoint) ? 0 : Wide(c.CodePoint) ? 2 : 1;
    at += c.Bytes;
  }
  return width;
}

}  // namespace tbt
