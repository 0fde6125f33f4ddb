/*
 * Builds file images in memory by filling a zeroed fixed-size header at set byte offsets and
 * appending the payload unchanged. Sizes and offsets are written without being checked against the
 * payload, so a header can contradict what follows it.
 */
#include "support/crafted_streams.h"

#include <cstring>

namespace tbt::testing {
namespace {

// a += b, without vector::insert (GCC 12 warns falsely about it at -O3).
void Append(std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  const size_t old = a.size();
  a.resize(old + b.size());
  if (!b.empty()) std::memcpy(a.data() + old, b.data(), b.size());
}

}  // namespace

// Needs at + 4 <= b.size(), as the vector is not grown. 0x01020304 is stored as 04 03 02 01.
void PutLE32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::vector<uint8_t> ZrbtStream(int32_t w, int32_t h, uint8_t flag, const std::vector<uint8_t>& payload,
                                int64_t declaredSize) {
  std::vector<uint8_t> b(20, 0);
  std::memcpy(b.data(), "ZRBT", 4);
  PutLE32(b, 4, static_cast<uint32_t>(w));
  PutLE32(b, 8, static_cast<uint32_t>(h));
  b[12] = flag;
  // Only a negative declaredSize selects the real length; 0 is written as a declared size of 0.
  PutLE32(b, 16, static_cast<uint32_t>(declaredSize < 0 ? static_cast<int64_t>(payload.size()) : declaredSize));
  Append(b, payload);
  return b;
}

std::vector<uint8_t> TextureFile(const TextureHeader& header, const std::vector<uint8_t>& storedPayload) {
  std::vector<uint8_t> b(40, 0);
  std::memcpy(b.data(), "TZRTexture  ", 12);
  b[12] = 1;
  b[13] = header.hasBump ? 1 : 0;
  b[14] = header.compressed ? 1 : 0;
  PutLE32(b, 24, header.colourOffset);
  PutLE32(b, 28, header.colourSize);
  PutLE32(b, 32, header.bumpOffset);
  PutLE32(b, 36, header.bumpSize);
  Append(b, storedPayload);
  return b;
}

}  // namespace tbt::testing
