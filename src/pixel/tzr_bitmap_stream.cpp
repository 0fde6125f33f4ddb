// TBT: the "ZRBT" stream format.
//
//   offset 0  "ZRBT"
//          4  width, signed 32-bit little-endian
//          8  height, signed 32-bit
//         12  compressed flag (0 raw, anything else zlib); written as 0 or 1
//         13  three padding bytes, written as 0, never read
//         16  payload size P, signed 32-bit
//         20  P payload bytes: the pixel rows, raw or as one zlib stream
//
// Untrusted input: a width or height below 0, or pixel memory W x H x 4 (in
// 64 bits) above kMaxStreamPixelBytes, is rejected like a foreign stream
// (nothing allocated, the buffer unchanged). A compressed payload is
// inflated straight into the pixel memory; whatever inflates beyond the
// image is dropped piece by piece while the rest of the zlib stream is still
// read and checked, so memory never exceeds the image plus a small scratch
// area, and a corrupt, cut-short or wrongly checksummed payload raises
// "Error" with the buffer sized and all zero.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pixel/tzr_bitmap.h"
#include "pixel/tzr_func.h"
#include "platform/errors.h"
#include "platform/memory_stream.h"

namespace tbt {
namespace {

constexpr int64_t kHeaderSize = 20;
constexpr char kMagic[4] = {'Z', 'R', 'B', 'T'};

void PutInt32(uint8_t* p, int64_t v) {
  const auto u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u), p[1] = static_cast<uint8_t>(u >> 8), p[2] = static_cast<uint8_t>(u >> 16),
  p[3] = static_cast<uint8_t>(u >> 24);
}

int32_t GetInt32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

}  // namespace

void TBT::SaveToStream(MemoryStream& Stream) const {
  const int64_t pixelBytes = ByteCount();
  std::vector<uint8_t> packed;
  if (Compressed) packed = ZCompress(Bits, static_cast<size_t>(pixelBytes));
  const int64_t payload = Compressed ? static_cast<int64_t>(packed.size()) : pixelBytes;
  // The payload size is a signed 32-bit field.
  if (payload > INT32_MAX) throw Exception("Pixel buffer too large for a ZRBT stream");

  uint8_t header[kHeaderSize] = {};
  std::memcpy(header, kMagic, 4);
  PutInt32(header + 4, Width);
  PutInt32(header + 8, Height);
  header[12] = Compressed ? 1 : 0;
  PutInt32(header + 16, payload);

  Stream.SetSize(kHeaderSize + payload);
  Stream.SetPosition(0);
  Stream.Write(header, kHeaderSize);
  Stream.Write(Compressed ? packed.data() : Bits, payload);
  Stream.SetPosition(0);
}

void TBT::LoadFromStream(MemoryStream& Stream) {
  Stream.SetPosition(0);
  if (Stream.Size() < kHeaderSize) return;
  uint8_t header[kHeaderSize];
  Stream.ReadBuffer(header, kHeaderSize);
  if (std::memcmp(header, kMagic, 4) != 0) return;
  const int32_t w = GetInt32(header + 4), h = GetInt32(header + 8), payload = GetInt32(header + 16);
  const bool compressed = header[12] != 0;
  if (payload < 0 || kHeaderSize + payload > Stream.Size()) return;
  // Sizes no buffer can take are rejected the same way, before anything is allocated.
  // W is checked first so that W x H x 4 (below 2^62) cannot overflow.
  if (w < 0 || h < 0 || w > INT32_MAX / 4) return;
  const int64_t pixelBytes = int64_t{w} * h * 4;
  if (pixelBytes > kMaxStreamPixelBytes) return;

  SetSize(w, h);  // from here the old content is gone
  const uint8_t* data = Stream.Data() + kHeaderSize;
  if (!compressed) {
    const int64_t n = std::min<int64_t>(payload, pixelBytes);
    if (n > 0) std::memcpy(Bits, data, static_cast<size_t>(n));
    Stream.SetPosition(kHeaderSize + n);
    return;
  }
  size_t written = 0;
  try {
    // An empty payload is no zlib stream: the inflater raises "Error".
    ZInflateInto(data, static_cast<size_t>(payload), Bits, static_cast<size_t>(pixelBytes), &written);
  } catch (...) {
    // The specified state after a decompression error: all zero. Only the
    // bytes written need clearing; the rest were never touched.
    if (written > 0) std::memset(Bits, 0, written);
    throw;
  }
  Stream.SetPosition(kHeaderSize + payload);
}

void TBT::LoadFromFile(const std::string& FileName) {
  MemoryStream stream;
  stream.LoadFromFile(FileName);
  LoadFromStream(stream);
}

}  // namespace tbt
