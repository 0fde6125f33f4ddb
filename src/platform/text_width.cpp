/*
 * Decodes UTF-8 strictly, one character at a time, and adds up terminal columns from fixed code
 * point ranges. The decoder always reports at least one byte consumed, even for broken input,
 * which is what lets the width loop reach the end of the text.
 */
#include "platform/text_width.h"

namespace tbt {
namespace {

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

Utf8Character NextUtf8(std::string_view Text, size_t At) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(Text[At + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};
  // A continuation byte (0x80 to 0xBF) cannot lead and gets 0. The length is checked against the
  // text before any following byte is read.
  const size_t bytes = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (bytes == 0 || lead > 0xF4 || At + bytes > Text.size()) return {0, 1, false};
  // The mask keeps the lead's payload: for E4 BD A0 it is 0x0F, leaving 4, and the two following
  // bytes complete U+4F60.
  char32_t code = lead & (0x7F >> bytes);
  for (size_t i = 1; i < bytes; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {0, 1, false};
    code = (code << 6) | (byte(i) & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is rejected as overlong.
  if (code < kSmallest[bytes] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0, 1, false};
  return {code, bytes, true};
}

size_t DisplayWidth(std::string_view Text) {
  size_t width = 0;
  for (size_t at = 0; at < Text.size();) {
    const Utf8Character c = NextUtf8(Text, at);
    // Validity is tested first because a broken byte carries code point 0 only as a filler.
    width += !c.Valid ? 1 : Combining(c.CodePoint) ? 0 : Wide(c.CodePoint) ? 2 : 1;
    at += c.Bytes;
  }
  return width;
}

}  // namespace tbt
