// zlib compression of streams and the streaming inflater: whole-stream
// round trips, positions, corrupt input that leaves the destination alone,
// output handed on in bounded pieces, and input fed in pieces of any size.
#include "pixel/stream_compression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/errors.h"
#include "platform/memory_stream.h"
#include "support/byte_streams.h"
#include "support/zlib_bomb.h"

namespace tbt {
namespace {

using testing::Append;
using testing::Bytes;
using testing::Content;
using testing::Noise;
using testing::StreamOf;
using testing::ZlibBomb;

// ---------------------------------------------------------------- streams

TEST(CompressStream, ReplacesTheWholeContentWhateverThePosition) {
  const Bytes data = Noise(1000, 7);
  Bytes text(5000, 'a');
  Append(text, data);
  MemoryStream s = StreamOf(text);
  // A position inside the content: if compression began there, the first 777 bytes would be
  // missing from the round trip compared at the end.
  s.SetPosition(777);
  CompressStream(s);
  EXPECT_EQ(s.Size(), s.Position());
  EXPECT_LT(s.Size(), 2000);
  // The two-byte zlib header: 0x78 is deflate with a 32 KiB window, 0xDA marks the highest
  // compression level. Read as one number, 0x78DA is 30938 = 31 * 998, the multiple of 31 that the
  // format demands.
  EXPECT_EQ(0x78, s.Data()[0]);
  EXPECT_EQ(0xDA, s.Data()[1]);
  s.SetPosition(500);
  DecompressStream(s);
  EXPECT_EQ(s.Size(), s.Position());
  EXPECT_EQ(text, Content(s));
}

TEST(CompressStream, EmptyStreamRoundTripsToEmpty) {
  MemoryStream s;
  CompressStream(s);
  // Even no input gives a complete zlib stream: the header, an empty final block (03 00) and the
  // Adler-32 of nothing, which is 1, high byte first.
  EXPECT_EQ(Bytes({0x78, 0xDA, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}), Content(s));
  DecompressStream(s);
  EXPECT_EQ(0, s.Size());
  EXPECT_EQ(0, s.Position());
}

TEST(DecompressStream, CorruptInputRaisesErrorAndKeepsTheStream) {
  // Fails at the header already: 0x0102 is 258, which leaves 10 when divided by 31.
  const Bytes junk = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  MemoryStream s = StreamOf(junk);
  EXPECT_THROW(DecompressStream(s), EZLibError);
  EXPECT_EQ(junk, Content(s));
}

TEST(DecompressStreamTo, WritesAtDestPositionFromSourcePosition) {
  const Bytes data = Noise(300, 8);
  const Bytes packed = ZCompress(data.data(), data.size());
  Bytes src = {0xAA, 0xBB, 0xCC};
  Append(src, packed);
  MemoryStream source = StreamOf(src);
  source.SetPosition(3);
  MemoryStream dest = StreamOf(Bytes(10, 0x11));
  // The output replaces what follows position 4: the first four 0x11 bytes stay, the other six are
  // overwritten, and 304 bytes result.
  dest.SetPosition(4);
  DecompressStreamTo(source, dest);
  EXPECT_EQ(0, dest.Position());
  Bytes want(4, 0x11);
  Append(want, data);
  EXPECT_EQ(want, Content(dest));
}

TEST(DecompressStreamTo, CorruptInputLeavesDestUnchangedWhetherAppendingOrOverwriting) {
  const Bytes data = Noise(100000, 13);
  Bytes packed = ZCompress(data.data(), data.size());
  packed.back() ^= 1;  // the checksum, checked only after all data was written
  // Inside the six bytes, at their end, and three past it, where a failed call must not leave the
  // stream grown either.
  for (const int64_t position : {int64_t{3}, int64_t{6}, int64_t{9}}) {
    MemoryStream source = StreamOf(packed);
    MemoryStream dest = StreamOf(Bytes{1, 2, 3, 4, 5, 6});
    dest.SetPosition(position);
    EXPECT_THROW(DecompressStreamTo(source, dest), EZLibError) << position;
    EXPECT_EQ(Bytes({1, 2, 3, 4, 5, 6}), Content(dest)) << position;
  }
}

TEST(DecompressStreamTo, SourceAtItsEndLeavesDestAndRewindsIt) {
  const Bytes packed = ZCompress(reinterpret_cast<const uint8_t*>("hello"), 5);
  MemoryStream source = StreamOf(packed);
  // No input left is not an error here, unlike in ZStreamInflater, whose Finish throws when
  // nothing was fed.
  source.SetPosition(source.Size());
  MemoryStream dest = StreamOf(Bytes{9, 8, 7});
  dest.SetPosition(2);
  DecompressStreamTo(source, dest);
  EXPECT_EQ(Bytes({9, 8, 7}), Content(dest));
  EXPECT_EQ(0, dest.Position());
  source.SetPosition(source.Size() + 10);  // beyond the end: n < 0
  // The first call left dest at 0, so it has to move away again for the second rewind to show.
  dest.SetPosition(1);
  DecompressStreamTo(source, dest);
  EXPECT_EQ(Bytes({9, 8, 7}), Content(dest));
  EXPECT_EQ(0, dest.Position());
}

// ------------------------------------------------------ streaming inflation

TEST(ZInflate, HandsTheOutputOnInOrderNeverMoreThanTheChunkAtOnce) {
  const Bytes image = Noise(5000, 12);
  const Bytes bomb = ZlibBomb(image, 2);
  size_t largest = 0;
  Bytes head;
  uint64_t seen = 0;
  EXPECT_EQ(5000u + (2u << 20), ZInflate(
                                    bomb.data(), bomb.size(),
                                    [&](const uint8_t* piece, size_t n) {
                                      largest = std::max(largest, n);
                                      // The test uses seen before this piece is added, so the
                                      // piece that crosses 5000 is kept whole. With full pieces
                                      // head takes those starting at 0 and 4096, 8192 bytes, hence
                                      // the cut to 5000 in the last comparison.
                                      if (seen < 5000) Append(head, Bytes(piece, piece + n));
                                      seen += n;
                                    },
                                    4096));
  // Equality checks both sides: no piece exceeds the chunk, and at least one fills it.
  EXPECT_EQ(4096u, largest);
  EXPECT_EQ(5000u + (2u << 20), seen);
  EXPECT_EQ(image, Bytes(head.begin(), head.begin() + 5000));
}

// Input handed over in pieces of every size, split anywhere: the same
// output as in one piece; the end is found whatever follows it; a stream
// cut anywhere before its end is refused by Finish.
TEST(ZStreamInflater, InputInPiecesGivesTheSameOutput) {
  const Bytes data = Noise(20000, 13);
  const Bytes packed = ZCompress(data.data(), data.size());
  for (const size_t piece : {size_t{1}, size_t{7}, size_t{1000}, packed.size()}) {
    SCOPED_TRACE(piece);
    Bytes out;
    ZStreamInflater inflater([&](const uint8_t* p, size_t n) { Append(out, Bytes(p, p + n)); }, 512);
    for (size_t at = 0; at < packed.size(); at += piece) {
      // Checked before the last piece too: with one-byte pieces, the inflater may not report the
      // end while the final checksum byte is still to come.
      EXPECT_FALSE(inflater.Ended());
      inflater.Feed(packed.data() + at, std::min(piece, packed.size() - at));
    }
    EXPECT_TRUE(inflater.Ended());
    inflater.Feed(packed.data(), 5);  // after the end: ignored
    EXPECT_NO_THROW(inflater.Finish());
    EXPECT_EQ(data, out);
    EXPECT_EQ(data.size(), inflater.Total());
  }
  // The longest cut lacks just one checksum byte, so a stream can be refused although its data is
  // complete. Feed stands outside EXPECT_THROW because a short input is no error until Finish.
  for (const size_t cut : {size_t{0}, size_t{1}, packed.size() / 2, packed.size() - 1}) {
    ZStreamInflater inflater([](const uint8_t*, size_t) {});
    inflater.Feed(packed.data(), cut);
    EXPECT_THROW(inflater.Finish(), EZLibError) << cut;
  }
}

}  // namespace
}  // namespace tbt
