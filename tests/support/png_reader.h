// A small PNG reader for tests: 8-bit RGB and RGBA images, every filter
// type, chunk CRCs checked. It proves that a written file opens and gives
// back its pixels.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace tbt {

struct PngImage {
  int32_t Width = 0, Height = 0, Channels = 0;
  std::vector<uint8_t> Pixels;  // rows top first, Channels bytes per pixel
  const uint8_t* At(int32_t x, int32_t y) const {
    return Pixels.data() + (static_cast<size_t>(y) * Width + x) * Channels;
  }
};

// Each byte is widened to unsigned first, since shifting a promoted int by 24 could reach the sign
// bit. Bytes 0, 0, 1, 2 give 258.
inline uint32_t PngBigEndian(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Walks the chunks up to IEND, joins the IDAT data, inflates it in one call and then undoes the
// row filters from top to bottom.
inline PngImage DecodePng(const std::vector<uint8_t>& file) {
  const auto fail = [](const std::string& why) { throw std::runtime_error("PNG: " + why); };
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin())) fail("no signature");
  PngImage image;
  std::vector<uint8_t> packed;
  bool ended = false;
  for (size_t at = 8; !ended;) {
    // A chunk has 12 bytes besides its data: length, type and CRC, 4 each.
    if (at + 12 > file.size()) fail("truncated chunk");
    const uint32_t length = PngBigEndian(&file[at]);
    if (at + 12 + length > file.size()) fail("truncated chunk data");
    const std::string type(file.begin() + at + 4, file.begin() + at + 8);
    const uint8_t* data = &file[at + 8];
    // The CRC covers type and data but not the length field, hence length + 4.
    if (crc32(0, &file[at + 4], length + 4) != PngBigEndian(data + length)) fail("bad CRC in " + type);
    if (type == "IHDR") {
      image.Width = static_cast<int32_t>(PngBigEndian(data));
      image.Height = static_cast<int32_t>(PngBigEndian(data + 4));
      // Takes bit depth 8, colour type 2 (RGB) or 6 (RGBA), and no interlacing.
      if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[12] != 0) fail("unsupported format");
      image.Channels = data[9] == 2 ? 3 : 4;
    } else if (type == "IDAT") {
      // One zlib stream may be split between IDAT chunks at any byte, so the parts are joined
      // before inflating.
      packed.insert(packed.end(), data, data + length);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  const size_t rowBytes = static_cast<size_t>(image.Width) * image.Channels;
  // A filter byte precedes each row: 2 x 2 RGB needs (6 + 1) * 2 = 14 bytes.
  std::vector<uint8_t> raw((rowBytes + 1) * image.Height);
  uLongf rawSize = raw.size();
  if (uncompress(raw.data(), &rawSize, packed.data(), packed.size()) != Z_OK || rawSize != raw.size())
    fail("bad image data");
  image.Pixels.resize(rowBytes * image.Height);
  const int bpp = image.Channels;
  for (int32_t y = 0; y < image.Height; ++y) {
    const uint8_t filter = raw[y * (rowBytes + 1)];
    const uint8_t* in = &raw[y * (rowBytes + 1) + 1];
    uint8_t* out = &image.Pixels[y * rowBytes];
    // Filters predict from reconstructed bytes, so this points into the output, not into raw.
    const uint8_t* up = y > 0 ? out - rowBytes : nullptr;
    for (size_t i = 0; i < rowBytes; ++i) {
      // The same channel of the pixels to the left (a), above (b) and above left (c); 0 outside
      // the image.
      const int a = i >= static_cast<size_t>(bpp) ? out[i - bpp] : 0, b = up ? up[i] : 0;
      const int c = up && i >= static_cast<size_t>(bpp) ? up[i - bpp] : 0;
      int predicted = 0;
      switch (filter) {
        case 0: break;
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: {
          // Paeth takes the neighbour nearest to a + b - c, ties going to a, then b. With a = 10,
          // b = 20, c = 15, p is 15 and c wins.
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: fail("bad filter type");
      }
      // The sum wraps modulo 256: 250 + 10 gives 4.
      out[i] = static_cast<uint8_t>(in[i] + predicted);
    }
  }
  return image;
}

// A file that cannot be opened reads as empty and so fails with "no signature".
inline PngImage ReadPngFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return DecodePng(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
}

}  // namespace tbt
