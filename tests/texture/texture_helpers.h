// Helpers shared by the texture and rotation model tests.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pixel/tzr_bitmap.h"
#include "platform/memory_stream.h"
#include "platform/thread.h"
#include "support/byte_streams.h"
#include "support/pixels.h"

namespace tbt::testing {

// A w x h buffer of reproducible pseudo-random bytes.
inline void FillPattern(TBT& b, int32_t w, int32_t h, uint32_t seed) {
  b.SetSize(w, h);
  uint32_t x = seed * 2654435761u + 1;
  for (int64_t i = 0; i < b.ByteCount(); ++i) {
    x = x * 1664525u + 1013904223u;
    b.Bits[i] = static_cast<uint8_t>(x >> 24);
  }
}

// a += n bytes at p, without vector::insert (GCC 12 warns falsely about it
// at -O3).
inline void Append(Bytes& a, const uint8_t* p, size_t n) {
  const size_t old = a.size();
  a.resize(old + n);
  if (n > 0) std::memcpy(a.data() + old, p, n);
}

// Runs the synchronous calls of the workers, as the main loop does, until
// none is left.
inline void ServeUntilWorkersEnd() {
  while (LiveThreadCount() > 0) {
    WaitForSynchronize(std::chrono::milliseconds(100));
    CheckSynchronize();
  }
}

}  // namespace tbt::testing
