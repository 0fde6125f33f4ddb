// Byte vectors and memory streams for the tests of the stream formats and of
// zlib compression: building them, reading them back, reproducible noise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/memory_stream.h"

namespace tbt::testing {

using Bytes = std::vector<uint8_t>;

// a += b, without vector::insert (GCC 12 warns falsely about it at -O3).
inline void Append(Bytes& a, const Bytes& b) {
  const size_t old = a.size();
  a.resize(old + b.size());
  if (!b.empty()) std::memcpy(a.data() + old, b.data(), b.size());
}

// The whole content of a stream, whatever its position.
inline Bytes Content(const MemoryStream& s) { return Bytes(s.Data(), s.Data() + s.Size()); }

// A stream holding the bytes, at position 0.
inline MemoryStream StreamOf(const Bytes& bytes) {
  MemoryStream s;
  s.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  s.SetPosition(0);
  return s;
}

// n bytes that do not compress, the same for the same seed.
inline Bytes Noise(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<uint8_t>(rng());
  return b;
}

}  // namespace tbt::testing
