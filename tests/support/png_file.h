// PNG files read back with libpng, a decoder independent of our writer, so
// that a test proves a written file opens elsewhere and gives back its
// pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tbt::testing {

// An 8-bit image in the file's own layout: 3 channels for RGB, 4 for RGBA,
// 1 or 2 for grey with or without alpha.
struct PngImage {
  int32_t Width = 0, Height = 0, Channels = 0;
  std::vector<uint8_t> Pixels;  // rows top first, Channels bytes per pixel
  const uint8_t* At(int32_t x, int32_t y) const {
    return Pixels.data() + (static_cast<size_t>(y) * Width + x) * Channels;
  }
};

// Throw std::runtime_error with libpng's reason for a file it refuses (a bad
// checksum, truncated data) or one that is not 8-bit direct colour.
PngImage DecodePng(const std::vector<uint8_t>& file);
PngImage ReadPngFile(const std::string& path);

}  // namespace tbt::testing
