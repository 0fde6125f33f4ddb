// A device-independent bitmap: 8 (palette), 24 or 32 bits per pixel, rows
// stored bottom-up and padded to a multiple of 4 bytes, the way BMP files and
// the desktop's bitmaps keep them. Pixels are stored blue, green, red (and a
// fourth byte at 32 bits).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tbt {

enum class PixelFormat { pf8bit, pf24bit, pf32bit };

class TBitmap {
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  PixelFormat GetPixelFormat() const { return format_; }
  int BitsPerPixel() const;

  // Resizing keeps the pixels that stay inside and zero-fills the rest.
  // Negative sizes count as 0.
  void SetWidth(int width);
  void SetHeight(int height);
  // Converts the pixels: palette colours are looked up, a new fourth byte is 0.
  // Converting to 8 bits keeps no colour: the indexes become 0.
  void SetPixelFormat(PixelFormat format);

  // Bytes per memory row: (bits x width + 31) / 32 x 4.
  int RowBytes() const;
  // The first byte of pixel memory: the bottom image row. Null when empty.
  uint8_t* Bits() { return pixels_.empty() ? nullptr : pixels_.data(); }
  const uint8_t* Bits() const { return pixels_.empty() ? nullptr : pixels_.data(); }
  // Image row r, 0 being the top row; raises EListError outside 0..Height-1.
  uint8_t* ScanLine(int r);
  const uint8_t* ScanLine(int r) const;

  // 8-bit palette, entries as blue, green, red, 0 in a little-endian value.
  // A new bitmap holds the grey ramp.
  std::array<uint32_t, 256>& Palette() { return palette_; }

  // Writes an uncompressed BMP file; raises on failure with the full path.
  void SaveToFile(const std::string& path) const;
  // Reads an uncompressed 8-, 24- or 32-bit BMP file.
  void LoadFromFile(const std::string& path);

 private:
  static int RowBytesFor(PixelFormat format, int width);
  void Reshape(PixelFormat format, int width, int height);

  int width_ = 0;
  int height_ = 0;
  PixelFormat format_ = PixelFormat::pf24bit;
  std::vector<uint8_t> pixels_;
  std::array<uint32_t, 256> palette_ = GreyPalette();

  static std::array<uint32_t, 256> GreyPalette();
};

}  // namespace tbt
