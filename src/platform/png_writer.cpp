/*
 * Builds a PNG in memory and optionally saves it. The pixels are first repacked into
 * filter-prefixed RGB rows, then compressed as one zlib stream, and finally wrapped in chunks
 * behind the PNG signature. Saving starts only after encoding has succeeded, so an encoding error
 * leaves the target file untouched.
 */
#include "platform/png_writer.h"

#include <zlib.h>

#include "platform/errors.h"
#include "platform/memory_stream.h"

namespace tbt {
namespace {

void PutBigEndian(std::vector<uint8_t>& out, uint32_t v) {
  // The most significant byte goes first, as PNG requires: 13 becomes 0, 0, 0, 13.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// A chunk: length, type, data, and the CRC-32 of type and data.
void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  // The length counts the data alone while the CRC also covers the type, so the type's offset is
  // remembered. An offset stays valid when the vector reallocates, unlike a pointer.
  const size_t typeAt = out.size();
  // The array's fifth element is the literal's terminating zero, which is not written.
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  PutBigEndian(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::vector<uint8_t> EncodePngRgb(int32_t Width, int32_t Height, const uint8_t* Rgba, size_t Stride) {
  if (Width <= 0 || Height <= 0) throw Exception("A PNG image needs at least one pixel");
  // Each row: filter type 0 (none), then R, G, B of every pixel.
  const size_t rowBytes = 1 + 3 * static_cast<size_t>(Width);
  // A row of 2 pixels takes 1 + 3 * 2 = 7 bytes here, whatever Stride the source rows have.
  std::vector<uint8_t> raw(rowBytes * static_cast<size_t>(Height));
  for (int32_t y = 0; y < Height; ++y) {
    const uint8_t* src = Rgba + static_cast<size_t>(y) * Stride;
    uint8_t* dst = raw.data() + static_cast<size_t>(y) * rowBytes;
    *dst++ = 0;
    // The source advances by four bytes and the target by three, which skips alpha.
    for (int32_t x = 0; x < Width; ++x, src += 4) *dst++ = src[0], *dst++ = src[1], *dst++ = src[2];
  }
  // compressBound gives the worst-case size. compress2 then overwrites packedSize with the bytes
  // actually used, and the buffer is cut to that before it becomes a chunk.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw EZLibError();
  packed.resize(packedSize);

  std::vector<uint8_t> header;
  PutBigEndian(header, static_cast<uint32_t>(Width));
  PutBigEndian(header, static_cast<uint32_t>(Height));
  // 8 bits per channel, colour type 2 (RGB), deflate, adaptive filtering, no interlace.
  header.insert(header.end(), {8, 2, 0, 0, 0});

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The order is fixed: the header first, the pixel data next, and the empty end chunk last.
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return png;
}

void SavePngRgb(const std::string& Path, int32_t Width, int32_t Height, const uint8_t* Rgba, size_t Stride) {
  const std::vector<uint8_t> png = EncodePngRgb(Width, Height, Rgba, Stride);
  MemoryStream file;
  file.Write(png.data(), static_cast<int64_t>(png.size()));
  file.SaveToFile(Path);
}

}  // namespace tbt
