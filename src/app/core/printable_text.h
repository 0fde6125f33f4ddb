// Text from outside the program (saved results, file names) made safe to
// print on a terminal or in a table: nothing in it can move the cursor,
// clear the screen, reorder the line or break the table's columns.
#pragma once

#include <string>
#include <string_view>

namespace tbt {

// Text with every character that controls rather than shows replaced by
// '?': C0 controls, DEL, the C1 controls U+0080 to U+009F (U+009B starts a
// terminal sequence like ESC [), the bidirectional embeddings, overrides
// and isolates (U+202A to U+202E, U+2066 to U+2069), and each byte that is
// not part of valid UTF-8.
std::string PrintableText(std::string_view Text);

// The same characters written as \xHH, one per byte, and '\' as "\\", so
// that nothing is lost: for file names, which may hold any bytes.
std::string EscapedText(std::string_view Text);

}  // namespace tbt
