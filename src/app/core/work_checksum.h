// A checksum of a buffer after a timed loop: proof that the work was done,
// and that every instruction set did the same work for the same seed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "pixel/tzr_bitmap.h"

namespace tbt {

inline constexpr uint64_t kFnv1aStart = 14695981039346656037ULL;

// 64-bit FNV-1a of the bytes, continuing from Hash.
uint64_t Fnv1a64(std::span<const uint8_t> Bytes, uint64_t Hash = kFnv1aStart);

// 64-bit FNV-1a over the width, the height (little-endian) and every pixel byte.
uint64_t WorkChecksum(const TBT& buffer);

// A checksum as the results write it: 16 lower-case hexadecimal digits.
std::string ChecksumText(uint64_t Checksum);

// The checksum a text of ChecksumText's form gives; none for any other text.
std::optional<uint64_t> ChecksumFromText(const std::string& Text);

}  // namespace tbt
