// The machine's streaming limit for a blit: a loop that reads the source,
// reads the destination and writes the destination (d = s xor d), over the
// whole buffer as one row, so that no per-row work lowers the limit. Two
// forms, so that the limit is never understated by one compiler's choice:
// the project's vector loop on the selected instruction set, and the plain
// loop as the compiler vectorises it with the project's normal flags.
#pragma once

#include <cstdint>

#include "pixel/pixel_view.h"

namespace tbt {

// dst's rows against src's rows from row srcTop on (a band of a larger
// source when dst is a band), dst's rows one after another in memory.
void StreamingLoop(ConstPixelView src, PixelView dst, int32_t srcTop = 0);
void PlainStreamingLoop(ConstPixelView src, PixelView dst, int32_t srcTop = 0);

}  // namespace tbt
