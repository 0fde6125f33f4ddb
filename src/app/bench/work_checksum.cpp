/*
 * Hashes a buffer byte by byte, so both the values and their order count.
 */
#include "app/bench/work_checksum.h"

namespace tbt {

uint64_t WorkChecksum(const TBT& buffer) {
  uint64_t h = 14695981039346656037ULL;
  const auto mix = [&h](uint8_t byte) { h = (h ^ byte) * 1099511628211ULL; };
  // Takes the low byte first, whatever the machine's byte order.
  for (const int32_t v : {buffer.Width, buffer.Height})
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
  for (int64_t i = 0; i < buffer.ByteCount(); ++i) mix(buffer.Bits[i]);
  return h;
}

}  // namespace tbt
