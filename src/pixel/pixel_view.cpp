/*
 * Overwrites a view's pixels run by run; ForEachPixelRun drops empty views first, so neither
 * lambda needs a null check.
 */
#include "pixel/pixel_view.h"

#include <cstring>

#include "pixel/tzr_bitmap_kernels.h"

namespace tbt {

void PixelView::Fill(uint32_t Value) const {
  ForEachPixelRun(*this, [&](uint8_t* pixels, size_t count) { kernels::FillPixels(pixels, count, Value); });
}

void PixelView::Clear() const {
  ForEachPixelRun(*this, [](uint8_t* pixels, size_t count) { std::memset(pixels, 0, count * 4); });
}

}  // namespace tbt
