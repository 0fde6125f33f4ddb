#include "support/zlib_bomb.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

namespace tbt::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// a += b, without vector::insert (GCC 12 warns falsely about it at -O3).
void Append(Bytes& a, const Bytes& b) {
  const size_t old = a.size();
  a.resize(old + b.size());
  if (!b.empty()) std::memcpy(a.data() + old, b.data(), b.size());
}

}  // namespace

// After a full flush deflate starts afresh, so every MiB of zeros compresses
// to the same bytes: they are made once and repeated, then closed with an
// empty final block and the Adler-32 of it all.
Bytes ZlibBomb(const Bytes& prefix, int mib, bool breakChecksum) {
  z_stream z{};
  EXPECT_EQ(Z_OK, deflateInit2(&z, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY));
  const Bytes zeros(1 << 20, 0);
  const auto run = [&](const Bytes& in) {
    Bytes out(in.size() + 1024);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(Z_OK, deflate(&z, Z_FULL_FLUSH));
    EXPECT_EQ(0u, z.avail_in);
    out.resize(out.size() - z.avail_out);
    return out;
  };
  Bytes stream = run(prefix);
  const Bytes segment = run(zeros);
  EXPECT_EQ(segment, run(zeros));  // the repeated piece is the same each time
  deflateEnd(&z);
  for (int i = 0; i < mib; ++i) Append(stream, segment);
  Append(stream, {0x03, 0x00});  // final empty block with fixed codes
  const uint64_t zeroCount = uint64_t{static_cast<uint64_t>(mib)} << 20;
  const uLong zerosAdler = ((zeroCount % 65521) << 16) | 1;  // a stays 1, b counts bytes
  uLong adler = adler32_combine(adler32(1, prefix.data(), static_cast<uInt>(prefix.size())), zerosAdler,
                                static_cast<z_off_t>(zeroCount));
  if (breakChecksum) adler ^= 1;
  for (int i = 3; i >= 0; --i) stream.push_back(static_cast<uint8_t>(adler >> (8 * i)));
  return stream;
}

}  // namespace tbt::testing
