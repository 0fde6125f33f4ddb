// A 5 x 7 pixel font of the printable ASCII characters, for text drawn into
// pixel buffers (chart labels) without any font library.
#pragma once

#include <array>
#include <cstdint>

namespace tbt {

inline constexpr int32_t kGlyphWidth = 5;
inline constexpr int32_t kGlyphHeight = 7;
inline constexpr int32_t kGlyphAdvance = 6;  // one column of space between glyphs

// Row y of the glyph is bit (4 - x) of element y; characters outside the
// printable ASCII range are drawn as '?'.
const std::array<uint8_t, kGlyphHeight>& Glyph(char c);

}  // namespace tbt
