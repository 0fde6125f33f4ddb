// A rectangle of 32-bit pixels seen by code that does not own them: where
// the first row starts, the size, and the bytes from one row to the next.
// A TBT presents its whole buffer as one, a band (pixel/bands.h) some of its
// rows. Drawing, the effects that a band may run and the clipping take
// views, so nothing they are given can be resized or freed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tbt {

struct ConstPixelView {
  const uint8_t* Bits = nullptr;  // null when there are no pixels
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t LineSize = 0;  // bytes from one row to the next, at least 4 x Width
};

struct PixelView {
  uint8_t* Bits = nullptr;  // null when there are no pixels
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t LineSize = 0;  // bytes from one row to the next, at least 4 x Width

  operator ConstPixelView() const { return {Bits, Width, Height, LineSize}; }

  // Every pixel of the view set to Value (R in its low byte, A in its high
  // one), or to 0 in all four bytes; the bytes between rows are not touched.
  void Fill(uint32_t Value) const;
  void Clear() const;
};

// run(first pixel, pixel count) over the view's pixels: once when its rows
// follow one another without a gap (a whole TBT, or a band of one), else
// once per row.
template <class Run>
void ForEachPixelRun(PixelView View, const Run& run) {
  if (!View.Bits || View.Width <= 0 || View.Height <= 0) return;
  const auto width = static_cast<size_t>(View.Width);
  if (View.LineSize == 4 * View.Width) {
    run(View.Bits, width * static_cast<size_t>(View.Height));
    return;
  }
  for (int32_t y = 0; y < View.Height; ++y) run(View.Bits + static_cast<ptrdiff_t>(y) * View.LineSize, width);
}

}  // namespace tbt
