// A checksum of a buffer after a timed loop: proof that the work was done,
// and that every instruction set did the same work for the same seed.
#pragma once

#include <cstdint>

#include "pixel/tzr_bitmap.h"

namespace tbt {

// 64-bit FNV-1a over the width, the height and every pixel byte.
uint64_t WorkChecksum(const TBT& buffer);

}  // namespace tbt
