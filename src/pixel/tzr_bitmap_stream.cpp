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
// Reading is done by ZrbtReader, which treats the input as untrusted.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pixel/stream_compression.h"
#include "pixel/tzr_bitmap.h"
#include "pixel/zrbt_reader.h"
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
  ZrbtReader reader(*this, static_cast<uint64_t>(Stream.Size()));
  reader.Feed(Stream.Data(), static_cast<size_t>(Stream.Size()));
  reader.Finish();
  Stream.SetPosition(Stream.Size());
}

void TBT::LoadFromFile(const std::string& FileName) {
  MemoryStream::ReadFile(FileName, [this](MemoryStream& stream) { LoadFromStream(stream); });
}

}  // namespace tbt
