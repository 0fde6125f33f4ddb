#include "texture/texture_payload.h"

#include <algorithm>

#include "pixel/stream_compression.h"
#include "pixel/zrbt_reader.h"
#include "platform/errors.h"
#include "platform/interruption.h"

namespace tbt {
namespace {

// Compressed input handed to the inflater at a time: how far a read may run
// past the end of the stream it wants.
constexpr size_t kInputSlice = 16 * 1024;

uint64_t InflatedLength(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  return ZInflate(Data, Size, [](const uint8_t*, size_t) { ThrowIfInterrupted(); });
}

}  // namespace

TexturePayload::TexturePayload(const uint8_t* Data, size_t Size, bool Compressed)
    : data_(Data), size_(Size), compressed_(Compressed), length_(Compressed ? InflatedLength(Data, Size) : Size) {}

void TexturePayload::CheckRange(uint64_t Offset, uint64_t Size) const {
  if (Size > 0 && (Offset > length_ || Size > length_ - Offset)) throw EReadError();
}

void TexturePayload::ReadBuffer(uint64_t Offset, uint64_t Size, TBT& Target) const {
  CheckRange(Offset, Size);
  if (Size == 0) return;  // an empty stream: nothing to read
  ZrbtReader reader(Target, Size);
  if (!compressed_) {
    reader.Feed(data_ + Offset, static_cast<size_t>(Size));
    reader.Finish();
    return;
  }
  // Inflates from the start, handing on the part of each piece that falls
  // within [Offset, End), and stops soon after End.
  const uint64_t End = Offset + Size;
  uint64_t at = 0;  // payload position of the next inflated byte
  ZStreamInflater inflater([&](const uint8_t* piece, size_t n) {
    ThrowIfInterrupted();
    const uint64_t from = std::max(at, Offset), to = std::min(at + n, End);
    if (from < to) reader.Feed(piece + (from - at), static_cast<size_t>(to - from));
    at += n;
  });
  for (size_t fed = 0; fed < size_ && at < End; fed += kInputSlice)
    inflater.Feed(data_ + fed, std::min(kInputSlice, size_ - fed));
  reader.Finish();
}

}  // namespace tbt
