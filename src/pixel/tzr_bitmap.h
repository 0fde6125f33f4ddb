// TBT: the library's image, a rectangle of 32-bit pixels in main memory.
// A pixel is four bytes R, G, B, A (the little-endian value
// R + G*2^8 + B*2^16 + A*2^24); row 0 is the top row and rows are unpadded.
#pragma once

#include <cstdint>

#include "platform/bitmap.h"

namespace tbt {

class TBT {
 public:
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t LineSize = 0;      // always 4 x Width
  uint8_t* Bits = nullptr;   // owned; null while the buffer holds no pixels
  bool Compressed = true;    // whether the stream form compresses the pixels

  TBT() = default;
  virtual ~TBT();
  TBT(const TBT&) = delete;
  TBT& operator=(const TBT&) = delete;

  // Always reallocates and zero-fills. A negative size, or one whose pixel
  // memory cannot be addressed, raises before anything changes; a failed
  // allocation raises std::bad_alloc and leaves the buffer empty (0 x 0).
  void SetSize(int32_t W, int32_t H);
  void Clear();
  void Fill(uint32_t Value);
  void Assign(const TBT& Source);
  void AssignTo(TBT& Dest) const;

  static int32_t BitmapLineSize(const TBitmap& Bitmap);
  static uint8_t* BitmapBits(TBitmap& Bitmap);
  // Any format other than 32 bits converts the caller's bitmap to 24 bits in
  // place; pure red then becomes alpha 0 and every other colour alpha 255.
  void LoadFromBitmap(TBitmap& Bitmap);
  void SaveToBitmap(TBitmap& Bitmap) const;

  // The benchmarked blits. (X, Y) is where this buffer's top-left pixel lands
  // on Dest; exactly the overlap is drawn.
  void DrawTransparent(TBT& Dest, int32_t X, int32_t Y, uint32_t Key) const;
  void DrawAlpha(TBT& Dest, int32_t X, int32_t Y) const;
  void DrawAlphaMMX(TBT& Dest, int32_t X, int32_t Y) const;
  void DrawAlphaRange(TBT& Dest, int32_t X, int32_t Y, double Opacity) const;

  // W x H x 4 as a 64-bit count.
  int64_t ByteCount() const { return int64_t{Width} * Height * 4; }

 private:
  void Release();
};

// o = Trunc(Opacity x 255), the product in extended precision, reduced to its
// low 8 bits (0.6 gives 152). Non-finite or enormous opacities give 0.
uint8_t OpacityFactor(double Opacity);

}  // namespace tbt
