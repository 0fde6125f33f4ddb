// The payload of a texture file: the bytes after its outer header, stored
// plain or as one zlib stream, holding the inner header and the embedded
// "ZRBT" streams at the offsets the outer header names.
//
// A compressed payload is never held inflated: its length is found by
// inflating it once (which also verifies it), and each embedded stream is
// read by inflating the payload again as far as that stream's end, the
// pieces going straight to the stream's reader. So loading takes the images
// themselves and a few chunks, however far the payload inflates and
// whatever sizes the header declares.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pixel/tzr_bitmap.h"

namespace tbt {

class TexturePayload {
 public:
  // Data and Size: the payload as stored, kept by the caller while this
  // object is used. Raises EZLibError for a compressed payload that is
  // invalid, cut short or fails its checksum; an empty one has length 0.
  TexturePayload(const uint8_t* Data, size_t Size, bool Compressed);

  // The payload's length, inflated.
  uint64_t Length() const { return length_; }
  // Raises "Stream read error" when Size bytes at Offset reach past the
  // payload's end. A Size of 0 fits anywhere.
  void CheckRange(uint64_t Offset, uint64_t Size) const;
  // Reads the "ZRBT" stream of Size bytes at Offset into Target (see
  // ZrbtReader: a foreign or unfitting stream leaves Target unchanged).
  // Raises "Stream read error" like CheckRange, before Target changes.
  void ReadBuffer(uint64_t Offset, uint64_t Size, TBT& Target) const;

 private:
  const uint8_t* data_;
  size_t size_;
  bool compressed_;
  uint64_t length_;
};

}  // namespace tbt
