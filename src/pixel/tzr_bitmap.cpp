/*
 * Owns a buffer of gap-free 32-bit rows, converts it from and to bitmaps, and draws it onto views.
 * SetSize does the allocating; assignment and loading call it only when the size differs, so
 * otherwise the buffer stays where it is. Drawing goes through ClipRows first, and a kernel runs
 * only if something overlaps.
 */
#include "pixel/tzr_bitmap.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "pixel/clip.h"
#include "pixel/tzr_bitmap_kernels.h"
#include "platform/errors.h"
#include "platform/numeric.h"

namespace tbt {

TBT::~TBT() { Release(); }

void TBT::Release() {
  std::free(Bits);
  Bits = nullptr;
}

void TBT::SetSize(int32_t W, int32_t H) {
  // The width limit keeps LineSize within int32_t: the widest row, 536870911 pixels, takes
  // 2147483644 bytes.
  if (W < 0 || H < 0 || W > INT32_MAX / 4)
    throw Exception("Invalid pixel buffer size " + std::to_string(W) + " x " + std::to_string(H));
  Release();
  // Zeroed before allocating, so that a failed calloc leaves an empty image rather than a size
  // without pixels.
  Width = Height = LineSize = 0;
  const uint64_t bytes = uint64_t(W) * uint64_t(H) * 4;
  if (bytes > 0) {
    // calloc: zero-filled, and large blocks come as fresh zero pages.
    Bits = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(bytes), 1));
    if (!Bits) throw std::bad_alloc();
  }
  Width = W;
  Height = H;
  LineSize = 4 * W;
}

void TBT::Clear() { PixelView(*this).Clear(); }

void TBT::Fill(uint32_t Value) { PixelView(*this).Fill(Value); }

void TBT::Assign(const TBT& Source) { Source.AssignTo(*this); }

void TBT::AssignTo(TBT& Dest) const {
  if (&Dest == this) return;
  if (Dest.Width != Width || Dest.Height != Height) Dest.SetSize(Width, Height);
  if (Bits) std::memcpy(Dest.Bits, Bits, static_cast<size_t>(ByteCount()));
}

int32_t TBT::BitmapLineSize(const TBitmap& Bitmap) {
  // Rounds a row up to a multiple of 4 bytes: 5 pixels of 24 bits give (120 + 31) >> 3 = 18,
  // masked to 16.
  return ((Bitmap.BitsPerPixel() * Bitmap.Width() + 31) >> 3) & ~3;
}

uint8_t* TBT::BitmapBits(TBitmap& Bitmap) { return Bitmap.Bits(); }

void TBT::LoadFromBitmap(TBitmap& Bitmap) {
  if (Bitmap.Width() != Width || Bitmap.Height() != Height) SetSize(Bitmap.Width(), Bitmap.Height());
  if (Bitmap.GetPixelFormat() == PixelFormat::pf32bit) {
    for (int32_t r = 0; r < Height; ++r)
      kernels::SwapRedBlue(Bitmap.ScanLine(r), Bits + static_cast<ptrdiff_t>(r) * LineSize, static_cast<size_t>(Width));
    return;
  }
  // Converts the caller's own bitmap, which keeps the 24-bit format afterwards.
  Bitmap.SetPixelFormat(PixelFormat::pf24bit);
  for (int32_t r = 0; r < Height; ++r)
    kernels::PixelsFromBgr24(Bitmap.ScanLine(r), Bits + static_cast<ptrdiff_t>(r) * LineSize, static_cast<size_t>(Width));
}

void TBT::SaveToBitmap(TBitmap& Bitmap) const {
  Bitmap.SetPixelFormat(PixelFormat::pf32bit);
  Bitmap.SetWidth(Width);
  Bitmap.SetHeight(Height);
  const int32_t rowBytes = BitmapLineSize(Bitmap);
  // Fetched after format and size are set, since those calls may move the pixels. Rows are then
  // written bottom-up: with Height 3, row 0 lands at 2 * rowBytes.
  uint8_t* base = BitmapBits(Bitmap);
  for (int32_t r = 0; r < Height; ++r)
    kernels::SwapRedBlue(Bits + static_cast<ptrdiff_t>(r) * LineSize,
                         base + static_cast<ptrdiff_t>(Height - 1 - r) * rowBytes, static_cast<size_t>(Width));
}

void TBT::DrawTransparent(PixelView Dest, int32_t X, int32_t Y, uint32_t Key) const {
  if (const auto rows = ClipRows(*this, Dest, X, Y)) kernels::DrawTransparentRows(*rows, Key);
}

void TBT::DrawAlpha(PixelView Dest, int32_t X, int32_t Y) const {
  if (const auto rows = ClipRows(*this, Dest, X, Y)) kernels::DrawAlphaRows(*rows);
}

void TBT::DrawAlphaMMX(PixelView Dest, int32_t X, int32_t Y) const {
  if (const auto rows = ClipRows(*this, Dest, X, Y)) kernels::DrawAlphaMMXRows(*rows);
}

void TBT::DrawAlphaRange(PixelView Dest, int32_t X, int32_t Y, double Opacity) const {
  if (const auto rows = ClipRows(*this, Dest, X, Y)) kernels::DrawAlphaRangeRows(*rows, OpacityFactor(Opacity));
}

uint8_t OpacityFactor(double Opacity) {
  const Extended product = Truncated(static_cast<Extended>(Opacity) * 255);
  // Written as a negated less-than so that a product that compares false, as a NaN does, also
  // gives 0.
  if (!(Abs(product) < Extended(0x1p62))) return 0;
  // Only the low byte of the whole part counts, without clamping: 1.0 gives 255, 2.0 gives 510 and
  // so 254, -1.0 gives -255 and so 1.
  return static_cast<uint8_t>(Trunc(product) & 0xFF);
}

}  // namespace tbt
