/*
 * Hashes a bitmap's size and bytes into 64 bits, and converts such a hash to and from fixed-width
 * hexadecimal text.
 */
#include "app/core/work_checksum.h"

#include <array>
#include <cstdio>

namespace tbt {

uint64_t Fnv1a64(std::span<const uint8_t> Bytes, uint64_t Hash) {
  for (const uint8_t byte : Bytes) Hash = (Hash ^ byte) * 1099511628211ULL;
  return Hash;
}

uint64_t WorkChecksum(const TBT& buffer) {
  // The size goes in low byte first on any machine, and its hash seeds that of the pixels, so
  // equal bytes in another shape start from another value.
  std::array<uint8_t, 8> size{};
  for (int shift = 0; shift < 32; shift += 8) {
    size[shift / 8] = static_cast<uint8_t>(static_cast<uint32_t>(buffer.Width) >> shift);
    size[4 + shift / 8] = static_cast<uint8_t>(static_cast<uint32_t>(buffer.Height) >> shift);
  }
  const uint64_t h = Fnv1a64(size);
  return Fnv1a64({buffer.Bits, static_cast<size_t>(buffer.ByteCount())}, h);
}

std::string ChecksumText(uint64_t Checksum) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Checksum));
  return text;
}

std::optional<uint64_t> ChecksumFromText(const std::string& Text) {
  uint64_t checksum = 0;
  // Takes just the form ChecksumText writes: 16 digits, zero-padded, lowercase.
  if (Text.size() != 16) return std::nullopt;
  for (const char c : Text) {
    const bool digit = c >= '0' && c <= '9', letter = c >= 'a' && c <= 'f';
    if (!digit && !letter) return std::nullopt;
    // Each digit moves the earlier ones up four bits: "1f" at the end adds 1 * 16 + 15 = 31.
    checksum = checksum << 4 | static_cast<uint64_t>(digit ? c - '0' : c - 'a' + 10);
  }
  return checksum;
}

}  // namespace tbt
