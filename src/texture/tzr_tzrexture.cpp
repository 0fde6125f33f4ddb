// The texture file format. Integers are little-endian.
//
// Outer header, 40 bytes, never compressed:
//    0  "TZRTexture  " (12 bytes)          20  bump brightness
//   12  version 1 (not read)               21  bump contrast
//   13  has bump                           22  bump noise
//   14  payload compressed (zlib)          23  0
//   15  0                                  24  colour offset (u32, 40)
//   16  width, low 16 bits (not read)      28  colour size (u32)
//   18  height, low 16 bits (not read)     32  bump offset (u32, 0 without bump)
//                                          36  bump size (u32, 0 without bump)
// Payload, the offsets counting from its start: a 40-byte inner header
// (name length n <= 32, n name bytes, zeros, time stamp u32 at 36; never
// read back), then the colour map's and the bump map's "ZRBT" streams,
// always stored raw; compression applies to the payload as a whole.
#include "texture/tzr_tzrexture.h"

#include <algorithm>
#include <cstring>

#include "fx/tzr_fx.h"
#include "pixel/stream_compression.h"
#include "platform/errors.h"
#include "platform/memory_stream.h"
#include "texture/texture_payload.h"

namespace tbt {
namespace {

constexpr int64_t kHeaderSize = 40;
constexpr int64_t kInnerHeaderSize = 40;
constexpr size_t kMaxNameLength = 32;
constexpr char kMagic[12] = {'T', 'Z', 'R', 'T', 'e', 'x', 't', 'u', 'r', 'e', ' ', ' '};

enum HeaderOffset {
  kVersion = 12, kHasBump = 13, kCompressed = 14, kWidth = 16, kHeight = 18,
  kBrightness = 20, kContrast = 21, kNoise = 22,
  kColourOffset = 24, kColourSize = 28, kBumpOffset = 32, kBumpSize = 36,
};

void PutUInt16(uint8_t* p, uint32_t v) { p[0] = static_cast<uint8_t>(v), p[1] = static_cast<uint8_t>(v >> 8); }
void PutUInt32(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetUInt32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

void TZRTexture::PrepareBump() {
  TBTFX::Grayscale(bumpMap_);
  TBTFX::MakeBumpMap(bumpMap_, BumpBrightness, BumpContrast, BumpNoise);
}

void TZRTexture::SaveToStream(MemoryStream& Stream, const std::string& Name, bool Compress, const LocalClock& Clock) {
  MemoryStream colour, bump;
  colorMap_.Compressed = false;
  colorMap_.SaveToStream(colour);
  if (HasBump) {
    bumpMap_.Compressed = false;
    bumpMap_.SaveToStream(bump);
  }

  uint8_t header[kHeaderSize] = {};
  std::memcpy(header, kMagic, sizeof kMagic);
  header[kVersion] = 1;
  header[kHasBump] = HasBump ? 1 : 0;
  header[kCompressed] = Compress ? 1 : 0;
  PutUInt16(header + kWidth, static_cast<uint32_t>(colorMap_.Width));
  PutUInt16(header + kHeight, static_cast<uint32_t>(colorMap_.Height));
  header[kBrightness] = static_cast<uint8_t>(BumpBrightness);
  header[kContrast] = static_cast<uint8_t>(BumpContrast);
  header[kNoise] = static_cast<uint8_t>(BumpNoise);
  PutUInt32(header + kColourOffset, kInnerHeaderSize);
  PutUInt32(header + kColourSize, colour.Size());
  if (HasBump) {
    PutUInt32(header + kBumpOffset, kInnerHeaderSize + colour.Size());
    PutUInt32(header + kBumpSize, bump.Size());
  }

  uint8_t inner[kInnerHeaderSize] = {};
  const size_t nameLength = std::min(Name.size(), kMaxNameLength);
  inner[0] = static_cast<uint8_t>(nameLength);
  std::memcpy(inner + 1, Name.data(), nameLength);
  PutUInt32(inner + 36, SecondsSince1970(Clock()));

  MemoryStream payload;
  payload.Write(inner, kInnerHeaderSize);
  payload.Write(colour.Data(), colour.Size());
  payload.Write(bump.Data(), bump.Size());
  if (Compress) CompressStream(payload);

  Stream.SetSize(kHeaderSize + payload.Size());
  Stream.SetPosition(0);
  Stream.Write(header, kHeaderSize);
  Stream.Write(payload.Data(), payload.Size());
  Stream.SetPosition(0);
}

void TZRTexture::LoadFromStream(MemoryStream& Stream) {
  if (Stream.Size() < kHeaderSize) return;
  const uint8_t* header = Stream.Data();
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return;

  const TexturePayload payload(Stream.Data() + kHeaderSize, static_cast<size_t>(Stream.Size() - kHeaderSize),
                               header[kCompressed] != 0);
  if (payload.Length() < kInnerHeaderSize) throw EReadError();  // the inner header is read but not used

  payload.ReadBuffer(GetUInt32(header + kColourOffset), GetUInt32(header + kColourSize), colorMap_);
  if (header[kHasBump] != 0) {
    const uint32_t offset = GetUInt32(header + kBumpOffset), size = GetUInt32(header + kBumpSize);
    payload.CheckRange(offset, size);
    HasBump = true;
    payload.ReadBuffer(offset, size, bumpMap_);
    BumpBrightness = static_cast<int8_t>(header[kBrightness]);
    BumpContrast = static_cast<int8_t>(header[kContrast]);
    BumpNoise = static_cast<int8_t>(header[kNoise]);
  } else {
    HasBump = false;
    BumpBrightness = BumpContrast = BumpNoise = 0;
  }
}

void TZRTexture::LoadFromFile(const std::string& FileName) {
  MemoryStream::ReadFile(FileName, [this](MemoryStream& stream) { LoadFromStream(stream); });
}

}  // namespace tbt
