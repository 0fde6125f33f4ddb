// TBT: the library's image, a rectangle of 32-bit pixels in main memory.
// A pixel is four bytes R, G, B, A (the little-endian value
// R + G*2^8 + B*2^16 + A*2^24); row 0 is the top row and rows are unpadded.
#pragma once

#include <cstdint>
#include <string>

#include "../platform/bitmap.h"
#include "pixel_view.h"

namespace tbt {

class MemoryStream;

class TBT final {
 public:
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t LineSize = 0;      // always 4 x Width
  uint8_t* Bits = nullptr;   // owned; null while the buffer holds no pixels
  bool Compressed = true;    // whether the stream form compresses the pixels

  TBT() = default;
  ~TBT();
  TBT(const TBT&) = delete;
  TBT& operator=(const TBT&) = delete;

  // Always reallocates and zero-fills. A negative size, or one whose pixel
  // memory cannot be addressed, raises before anything changes; a failed
  // allocation raises std::bad_alloc and leaves the buffer empty (0 x 0).
  void SetSize(int32_t W, int32_t H);
  // Every pixel set to 0 (all four bytes), or to Value (R in its low byte).
  void Clear();
  void Fill(uint32_t Value);
  // A byte copy of the pixels, the target resized to match only when its
  // size differs; Assign copies Source into this buffer, AssignTo this into Dest.
  void Assign(const TBT& Source);
  void AssignTo(TBT& Dest) const;

  // The whole buffer as a view, for drawing onto it: it can be drawn on
  // whole or in bands, but only the TBT resizes or frees its pixels.
  operator PixelView() { return {Bits, Width, Height, LineSize}; }
  operator ConstPixelView() const { return {Bits, Width, Height, LineSize}; }

  // A bitmap's bytes per row (rows padded to 4 bytes) and the pixels of its first
  // row as stored, which is the bottom row (BMP rows are stored bottom-up).
  static int32_t BitmapLineSize(const TBitmap& Bitmap);
  static uint8_t* BitmapBits(TBitmap& Bitmap);
  // Any format other than 32 bits converts the caller's bitmap to 24 bits in
  // place; pure red then becomes alpha 0 and every other colour alpha 255.
  void LoadFromBitmap(TBitmap& Bitmap);
  // The bitmap becomes a 32-bit copy of this buffer, alpha kept, red and blue
  // swapped into the bitmap's B, G, R, A order.
  void SaveToBitmap(TBitmap& Bitmap) const;

  // The benchmarked blits. (X, Y) is where this buffer's top-left pixel lands
  // on Dest (a TBT, or a band of one); exactly the overlap is drawn. In the
  // blends, s and d are a source and a destination byte, a the source alpha,
  // and a pixel with a = 0 is left alone.
  // Colour-key copy: all four bytes of every pixel whose R, G, B differ from
  // Key's low 24 bits (Key's alpha byte is ignored); the others are skipped.
  void DrawTransparent(PixelView Dest, int32_t X, int32_t Y, uint32_t Key) const;
  // R, G, B: ((s * a) >> 8) + ((d * (255 - a)) >> 8), each product truncated
  // on its own; the destination alpha is kept. Opaque a = 255 gives s - (s > 0).
  void DrawAlpha(PixelView Dest, int32_t X, int32_t Y) const;
  // R, G, B: (s * a + d * (255 - a)) >> 8, one truncation of the sum; the
  // destination alpha becomes (dA * 255) >> 8 (one less unless 0).
  void DrawAlphaMMX(PixelView Dest, int32_t X, int32_t Y) const;
  // DrawAlpha with a = (sA * OpacityFactor(Opacity)) >> 8 in place of the
  // source alpha; the destination alpha is kept.
  void DrawAlphaRange(PixelView Dest, int32_t X, int32_t Y, double Opacity) const;

  // Drawing (tzr_bitmap_draw.cpp). Same placement and clipping as above.
  // Opaque copy of all four bytes of every visible pixel; onto this buffer's
  // own pixels as if from a copy taken before.
  void Draw(PixelView Dest, int32_t X, int32_t Y) const;
  // R, G, B: (s * a + d * (255 - a)) >> 8; alpha: max((dA * 255) >> 8, a);
  // a = 0 leaves the pixel alone.
  void DrawAlphaMax(PixelView Dest, int32_t X, int32_t Y) const;
  // The two below take a whole TBT: their stepping follows the clipped
  // area, so a band would not draw its rows as the whole image does.
  // The whole buffer scaled to W x H at (X, Y), nearest neighbour by integer
  // stepping, clipped. Key: pixels whose R, G, B equal Key's low 24 bits are
  // not written; kNoKey (-1) writes every pixel. Never reads outside this
  // buffer, whatever the destination's size.
  static constexpr uint32_t kNoKey = 0xFFFFFFFFu;
  void DrawStretched(TBT& Dest, int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t Key) const;
  // Turned by Angle radians (clockwise on screen) about (CX, CY) of this
  // buffer, that point landing on (X, Y) of Dest; blended as DrawAlpha, the
  // destination alpha raised to the source's. A non-finite Angle draws
  // nothing.
  void DrawRotated(TBT& Dest, int32_t X, int32_t Y, int32_t CX, int32_t CY, double Angle) const;
  // This buffer becomes Source reduced 4 x 4 to 1 (byte-wise box average,
  // truncated); resized only when Source's size div 4 differs.
  void Downsample4(const TBT& Source);

  // Streams (tzr_bitmap_stream.cpp): the "ZRBT" stream format.
  // SaveToStream replaces the stream's whole content; position 0 afterwards.
  // LoadFromStream returns silently, the buffer unchanged and nothing
  // allocated, for a stream that is short, foreign, announces more payload
  // than it holds, or has a width or height below 0 or pixel memory
  // W x H x 4 (64-bit) above kMaxStreamPixelBytes (1 GiB, e.g. 16384 x
  // 16384). A compressed payload is inflated straight into the pixels and
  // nothing beyond them is kept, however far it inflates; an invalid one
  // raises EZLibError ("Error") with the buffer sized and all zero.
  // LoadFromFile raises EFOpenError for a file it cannot read.
  static constexpr int64_t kMaxStreamPixelBytes = int64_t{1} << 30;
  void SaveToStream(MemoryStream& Stream) const;
  void LoadFromStream(MemoryStream& Stream);
  void LoadFromFile(const std::string& FileName);

  // W x H x 4 as a 64-bit count.
  int64_t ByteCount() const { return int64_t{Width} * Height * 4; }

 private:
  void Release();
};

// o = Trunc(Opacity x 255), the product in extended precision, reduced to its
// low 8 bits (0.6 gives 152). Non-finite or enormous opacities give 0.
uint8_t OpacityFactor(double Opacity);

}  // namespace tbt
