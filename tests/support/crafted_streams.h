// Byte-level builders of the library's file formats, for tests that craft
// input the writers never produce: wrong sizes, offsets past the end, bombs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tbt::testing {

// v as four little-endian bytes at b[at].
void PutLE32(std::vector<uint8_t>& b, size_t at, uint32_t v);

// A "ZRBT" stream: the 20-byte header (width, height, compressed flag, and
// the payload size, which is the payload's length unless declared
// otherwise) followed by the payload as given.
std::vector<uint8_t> ZrbtStream(int32_t w, int32_t h, uint8_t flag, const std::vector<uint8_t>& payload,
                                int64_t declaredSize = -1);

// The 40-byte outer header of a texture file, as far as the reader uses it.
struct TextureHeader {
  bool hasBump = false;
  bool compressed = false;  // the payload that follows is a zlib stream
  uint32_t colourOffset = 40, colourSize = 0;
  uint32_t bumpOffset = 0, bumpSize = 0;
};

// A texture file: the header, then the payload exactly as given (already
// compressed when the header says so).
std::vector<uint8_t> TextureFile(const TextureHeader& header, const std::vector<uint8_t>& storedPayload);

}  // namespace tbt::testing
