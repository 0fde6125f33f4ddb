// UTF-8 text as a terminal shows it: one character at a time, and the
// columns it takes.
#pragma once

#include <cstddef>
#include <string_view>

namespace tbt {

// One character of UTF-8 text: its code point and its length in bytes. A
// byte that starts no valid sequence (overlong, a surrogate, past U+10FFFF,
// cut short, a stray continuation) is a character of its own, not Valid.
struct Utf8Character {
  char32_t CodePoint;
  size_t Bytes;
  bool Valid;
};
// The character that starts at byte At (< Text.size()).
Utf8Character NextUtf8(std::string_view Text, size_t At);

// The columns a terminal gives the text: two for East Asian wide and
// full-width characters, none for combining marks, one for the rest (a
// byte of broken UTF-8 too). Plain ASCII takes one column a byte.
size_t DisplayWidth(std::string_view Text);

}  // namespace tbt
