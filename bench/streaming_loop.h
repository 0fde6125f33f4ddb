// The machine's streaming limit that every routine is read against: a loop
// that reads the source, reads the destination and writes the destination
// (d = s xor d), on the same instruction set as the routines it is compared
// with, so that the compiler's own choice of vectors plays no part.
#pragma once

#include "pixel/tzr_bitmap.h"

namespace tbt::bench {

void StreamingLoop(const TBT& src, TBT& dst);

}  // namespace tbt::bench
