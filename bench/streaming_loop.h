// The machine's streaming limit that every routine is read against: a loop
// that reads the source, reads the destination and writes the destination
// (d = s xor d), on the same instruction set as the routines it is compared
// with, so that the compiler's own choice of vectors plays no part.
#pragma once

#include "pixel/tzr_bitmap.h"

namespace tbt::bench {

// dst's rows against src's rows from row srcTop on (a band of a larger
// source when dst is a band).
void StreamingLoop(const TBT& src, TBT& dst, int32_t srcTop = 0);

}  // namespace tbt::bench
