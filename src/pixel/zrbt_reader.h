// Reads a "ZRBT" stream (tzr_bitmap_stream.cpp) into a TBT from bytes handed
// over in pieces, in order, so that a stream held inside another - a
// texture's payload, itself perhaps inflated piece by piece - is read
// without a copy of it.
//
// The input is untrusted. Nothing is kept but the 20-byte header and the
// inflater's state: pixels go straight into the buffer, and whatever a
// payload holds or inflates to beyond the image is dropped as it comes,
// while a compressed payload is still read to its end and checked, unless
// it inflates to far more than the image (kInflateSlack past it), which
// raises EZLibError as an invalid payload does. A stream
// that is short or foreign, announces more payload than it holds, or has a
// width or height below 0 or pixel memory W x H x 4 (64-bit) above
// TBT::kMaxStreamPixelBytes is ignored: the buffer is unchanged and nothing
// is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "pixel/stream_compression.h"
#include "pixel/tzr_bitmap.h"

namespace tbt {

class ZrbtReader {
 public:
  // Length: the whole stream's length, which the header's payload size must
  // fit in.
  ZrbtReader(TBT& Target, uint64_t Length);
  ~ZrbtReader();
  ZrbtReader(const ZrbtReader&) = delete;
  ZrbtReader& operator=(const ZrbtReader&) = delete;

  // The next n bytes of the stream. Once the header has been read the
  // buffer takes its size (all pixels 0); an invalid compressed payload
  // (an empty one included) raises EZLibError with the buffer all zero.
  void Feed(const uint8_t* Data, size_t n);
  // After the last byte: a compressed payload that has not ended raises
  // EZLibError, the buffer all zero.
  void Finish();

 private:
  enum class Part { kHeader, kRaw, kCompressed, kIgnored };

  void ReadHeader();
  // Keeps what fits in the pixel memory, drops the rest.
  void Keep(const uint8_t* Data, size_t n);
  // The state after a failed decompression: all pixels 0 again.
  void ClearWritten();

  TBT& target_;
  const uint64_t length_;
  Part part_ = Part::kHeader;
  uint8_t header_[20] = {};
  size_t headerFill_ = 0;
  uint64_t payloadLeft_ = 0;  // payload bytes still to come
  size_t capacity_ = 0;       // the pixel memory's size
  size_t written_ = 0;        // pixel bytes written so far
  uint64_t inflated_ = 0;     // bytes the payload inflated to so far
  std::unique_ptr<ZStreamInflater> inflater_;
};

}  // namespace tbt
