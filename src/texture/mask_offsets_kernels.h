// The vector kernel of MaskOffsets, compiled for every instruction set and
// dispatched at run time. The caller has worked out which pixels are covered.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tbt::kernels {

// For each of count pixels, with F = heights and G = offsets: where either
// alpha is 0 the offsets pixel becomes 0; otherwise its bytes 0 and 1 (signed)
// become Trunc(v * m), m = min(both alphas) / 255 as a double, the product
// exact; bytes 2 and 3 stay.
void MaskOffsetsRow(const uint8_t* heights, uint8_t* offsets, size_t count);

}  // namespace tbt::kernels
