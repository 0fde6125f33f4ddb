#include "pixel/zrbt_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/errors.h"
#include "platform/interruption.h"

namespace tbt {
namespace {

constexpr size_t kHeaderSize = 20;
constexpr char kMagic[4] = {'Z', 'R', 'B', 'T'};

// How far a compressed payload may inflate past the image before it is
// refused. Bytes beyond the image are dropped, so a little slack keeps
// streams from writers that pad or append valid; a bound keeps the work to
// the declared image's size, where a tiny file could otherwise inflate for
// minutes. 64 MiB is far beyond any honest padding and a fraction of a
// second of inflation.
constexpr uint64_t kInflateSlack = uint64_t{64} << 20;

int32_t GetInt32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

}  // namespace

ZrbtReader::ZrbtReader(TBT& Target, uint64_t Length) : target_(Target), length_(Length) {
  if (length_ < kHeaderSize) part_ = Part::kIgnored;
}

ZrbtReader::~ZrbtReader() = default;

void ZrbtReader::Feed(const uint8_t* Data, size_t n) {
  while (n > 0) {
    size_t used = n;
    switch (part_) {
      case Part::kHeader:
        used = std::min(n, kHeaderSize - headerFill_);
        std::memcpy(header_ + headerFill_, Data, used);
        headerFill_ += used;
        if (headerFill_ == kHeaderSize) ReadHeader();
        break;
      case Part::kRaw:
        used = static_cast<size_t>(std::min<uint64_t>(n, payloadLeft_));
        Keep(Data, used);
        payloadLeft_ -= used;
        if (payloadLeft_ == 0 || written_ == capacity_) part_ = Part::kIgnored;
        break;
      case Part::kCompressed:
        used = static_cast<size_t>(std::min<uint64_t>(n, payloadLeft_));
        try {
          inflater_->Feed(Data, used);
        } catch (...) {
          ClearWritten();
          throw;
        }
        payloadLeft_ -= used;
        // Bytes after the zlib stream's end are ignored.
        if (payloadLeft_ == 0 || inflater_->Ended()) part_ = Part::kIgnored;
        break;
      case Part::kIgnored:
        return;
    }
    Data += used;
    n -= used;
  }
}

void ZrbtReader::Finish() {
  if (inflater_ && !inflater_->Ended()) {
    ClearWritten();
    throw EZLibError();
  }
}

void ZrbtReader::ReadHeader() {
  part_ = Part::kIgnored;
  if (std::memcmp(header_, kMagic, 4) != 0) return;
  const int32_t w = GetInt32(header_ + 4), h = GetInt32(header_ + 8), payload = GetInt32(header_ + 16);
  if (payload < 0 || kHeaderSize + static_cast<uint64_t>(payload) > length_) return;
  // Sizes no buffer can take are rejected the same way, before anything is
  // allocated. W is checked first so that W x H x 4 (below 2^62) cannot
  // overflow.
  if (w < 0 || h < 0 || w > INT32_MAX / 4) return;
  const int64_t pixelBytes = int64_t{w} * h * 4;
  if (pixelBytes > TBT::kMaxStreamPixelBytes) return;

  target_.SetSize(w, h);  // from here the old content is gone
  capacity_ = static_cast<size_t>(pixelBytes);
  payloadLeft_ = static_cast<uint64_t>(payload);
  if (header_[12] == 0) {
    if (payloadLeft_ > 0 && capacity_ > 0) part_ = Part::kRaw;
    return;
  }
  // An empty payload is no zlib stream.
  if (payloadLeft_ == 0) throw EZLibError();
  inflater_ = std::make_unique<ZStreamInflater>([this](const uint8_t* piece, size_t n) {
    ThrowIfInterrupted();
    inflated_ += n;
    if (inflated_ > capacity_ + kInflateSlack) throw EZLibError();
    Keep(piece, n);
  });
  part_ = Part::kCompressed;
}

void ZrbtReader::Keep(const uint8_t* Data, size_t n) {
  const size_t kept = std::min(n, capacity_ - written_);
  if (kept > 0) std::memcpy(target_.Bits + written_, Data, kept);
  written_ += kept;
}

void ZrbtReader::ClearWritten() {
  // Only the bytes written need clearing; the rest were never touched.
  if (written_ > 0) std::memset(target_.Bits, 0, written_);
}

}  // namespace tbt
