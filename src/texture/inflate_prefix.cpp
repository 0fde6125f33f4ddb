/*
 * Gathers inflated pieces through a callback that keeps running but adds nothing once the limit is
 * reached.
 */
#include "texture/inflate_prefix.h"

#include <algorithm>

#include "pixel/tzr_func.h"

namespace tbt {

std::vector<uint8_t> InflatePrefix(const uint8_t* Data, size_t Size, uint64_t Limit) {
  std::vector<uint8_t> kept;
  if (Size == 0) return kept;
  ZInflate(Data, Size, [&](const uint8_t* piece, size_t n) {
    // Cannot wrap, as kept never outgrows Limit: with Limit 10 and 8 kept, a 5-byte piece adds 2.
    const auto room = static_cast<size_t>(std::min<uint64_t>(Limit - kept.size(), n));
    kept.insert(kept.end(), piece, piece + room);
  });
  return kept;
}

}  // namespace tbt
