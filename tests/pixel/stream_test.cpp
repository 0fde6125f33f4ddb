// The "ZRBT" stream format, and what a careful reader does with bad input
// (short, foreign, over-long, corrupt, oversized, and a decompression bomb).
#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <array>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "pixel/stream_compression.h"
#include "pixel/tzr_bitmap.h"
#include "pixel/zrbt_reader.h"
#include "platform/errors.h"
#include "platform/interruption.h"
#include "platform/memory_stream.h"
#include "support/byte_streams.h"
#include "support/crafted_streams.h"
#include "support/peak_memory.h"
#include "support/zlib_bomb.h"

namespace tbt {
namespace {

using testing::Append;
using testing::Bytes;
using testing::Content;
using testing::Measured;
using testing::MeasurePeakGrowth;
using testing::Noise;
using testing::PutLE32;
using testing::StreamOf;
using testing::ZlibBomb;
using testing::ZrbtStream;

Bytes Pixels(const TBT& b) { return Bytes(b.Bits, b.Bits + b.ByteCount()); }

// A buffer holding known pixels: 2 x 1 of (1, 2, 3, 4) and (5, 6, 7, 8).
void TwoByOne(TBT& b) {
  b.SetSize(2, 1);
  for (int i = 0; i < 8; ++i) b.Bits[i] = static_cast<uint8_t>(i + 1);
}

void ExpectUnchanged(const TBT& b, int32_t w, int32_t h, const Bytes& pixels) {
  EXPECT_EQ(w, b.Width);
  EXPECT_EQ(h, b.Height);
  EXPECT_EQ(pixels, Pixels(b));
}

// ------------------------------------------------------------ byte layout

TEST(ZrbtStream, RawLayoutIsTwentyEightBytes) {
  TBT b;
  TwoByOne(b);
  b.Compressed = false;
  MemoryStream s;
  b.SaveToStream(s);
  const Bytes want = {'Z', 'R', 'B', 'T', 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(want, Content(s));
  EXPECT_EQ(0, s.Position());
}

TEST(ZrbtStream, CompressedLayoutHasAZlibPayload) {
  TBT b;
  TwoByOne(b);
  MemoryStream s;
  b.SaveToStream(s);
  const Bytes c = Content(s);
  ASSERT_GE(c.size(), 22u);
  EXPECT_EQ(Bytes({'Z', 'R', 'B', 'T', 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}), Bytes(c.begin(), c.begin() + 16));
  int32_t p;
  std::memcpy(&p, c.data() + 16, 4);
  EXPECT_EQ(c.size(), 20u + p);
  EXPECT_EQ(0x78, c[20]);
  EXPECT_EQ(0xDA, c[21]);
  EXPECT_EQ(0, s.Position());
  // The payload is exactly the zlib form of the pixels.
  uLongf n = 8;
  Bytes out(8);
  ASSERT_EQ(Z_OK, uncompress(out.data(), &n, c.data() + 20, p));
  EXPECT_EQ(Pixels(b), out);
}

TEST(ZrbtStream, SavingIntoALongerStreamLeavesExactlyTheNewBytes) {
  for (const bool compressed : {false, true}) {
    TBT b;
    TwoByOne(b);
    b.Compressed = compressed;
    MemoryStream s = StreamOf(Bytes(5000, 0xEE));
    s.SetPosition(1234);
    b.SaveToStream(s);
    MemoryStream fresh;
    b.SaveToStream(fresh);
    EXPECT_EQ(Content(fresh), Content(s));
    EXPECT_EQ(0, s.Position());
  }
}

TEST(ZrbtStream, RoundTripsRawAndCompressed) {
  for (const bool compressed : {false, true}) {
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{37, 23}, {1, 1}, {0, 0}, {0, 7}, {300, 2}}) {
      TBT b;
      b.SetSize(w, h);
      const Bytes noise = Noise(b.ByteCount(), w * 31 + h);
      if (!noise.empty()) std::memcpy(b.Bits, noise.data(), noise.size());
      b.Compressed = compressed;
      MemoryStream s;
      b.SaveToStream(s);
      TBT loaded;
      loaded.Compressed = !compressed;
      loaded.SetSize(3, 3);
      loaded.LoadFromStream(s);
      EXPECT_EQ(w, loaded.Width);
      EXPECT_EQ(h, loaded.Height);
      EXPECT_EQ(4 * w, loaded.LineSize);
      EXPECT_EQ(noise, Pixels(loaded));
      EXPECT_EQ(!compressed, loaded.Compressed);  // the loader's own flag
    }
  }
}

// ------------------------------------------------------ rejected streams

TEST(ZrbtStream, ShortForeignAndOverLongStreamsLeaveTheBufferAlone) {
  TBT b;
  TwoByOne(b);
  const Bytes before = Pixels(b);
  Bytes good = ZrbtStream(1, 1, 0, {9, 9, 9, 9});
  std::vector<Bytes> bad;
  bad.push_back(Bytes(good.begin(), good.begin() + 19));  // 19 bytes
  bad.push_back(good);
  bad.back()[3] = 'X';                                      // fourth magic byte
  bad.push_back(ZrbtStream(2, 2, 0, Bytes(50, 1), 100));          // 100 announced, 50 present
  bad.push_back(ZrbtStream(2, 2, 1, Bytes(50, 1), 51));           // one short, compressed
  bad.push_back(ZrbtStream(2, 2, 0, Bytes(50, 1)));
  PutLE32(bad.back(), 16, 0xFFFFFFFFu);                             // negative payload size
  bad.push_back(Bytes());                                   // empty
  for (const Bytes& bytes : bad) {
    MemoryStream s = StreamOf(bytes);
    b.LoadFromStream(s);
    ExpectUnchanged(b, 2, 1, before);
  }
}

TEST(ZrbtStream, ImpossibleSizesAreRejectedBeforeAnythingIsAllocated) {
  TBT b;
  TwoByOne(b);
  const Bytes before = Pixels(b);
  const std::vector<std::pair<int32_t, int32_t>> sizes = {
      {-1, 1}, {1, -1}, {-5, -5}, {INT32_MIN, 0}, {0, INT32_MIN},
      {16385, 16384},            // one row over 1 GiB of pixels
      {INT32_MAX, INT32_MAX},    // W x H x 4 would not even fit 64 bits
      {INT32_MAX / 4 + 1, 0},    // no pixels, but its LineSize does not fit
      {65536, 65536}};
  for (const auto& [w, h] : sizes)
    for (const uint8_t flag : {0, 1}) {
      MemoryStream s = StreamOf(ZrbtStream(w, h, flag, {}));
      b.LoadFromStream(s);
      ExpectUnchanged(b, 2, 1, before);
    }
  // The cap itself is accepted: 1 GiB of pixels, read lazily as zero pages.
  MemoryStream s = StreamOf(ZrbtStream(16384, 16384, 0, {1, 2, 3, 4}));
  b.LoadFromStream(s);
  EXPECT_EQ(16384, b.Width);
  EXPECT_EQ(TBT::kMaxStreamPixelBytes, b.ByteCount());
  EXPECT_EQ(4, b.Bits[3]);
  EXPECT_EQ(0, b.Bits[4]);
}

// ------------------------------------------------------ payload handling

TEST(ZrbtStream, RawPayloadShorterOrLongerThanTheImage) {
  const Bytes px = Noise(40, 1);
  TBT b;
  MemoryStream shortStream = StreamOf(ZrbtStream(2, 2, 0, Bytes(px.begin(), px.begin() + 8)));
  b.LoadFromStream(shortStream);
  Bytes want(16, 0);
  std::memcpy(want.data(), px.data(), 8);
  EXPECT_EQ(want, Pixels(b));

  MemoryStream longStream = StreamOf(ZrbtStream(2, 2, 0, px));  // P = 40, 40 bytes
  b.LoadFromStream(longStream);
  EXPECT_EQ(Bytes(px.begin(), px.begin() + 16), Pixels(b));
}

TEST(ZrbtStream, OnlyByteTwelveSaysCompressed) {
  const Bytes px = Noise(16, 2);
  Bytes raw = ZrbtStream(2, 2, 0, px);
  raw[13] = raw[14] = raw[15] = 0x77;  // padding is never read
  TBT b;
  MemoryStream s = StreamOf(raw);
  b.LoadFromStream(s);
  EXPECT_EQ(px, Pixels(b));

  MemoryStream packed = StreamOf(ZCompress(px.data(), px.size()));
  MemoryStream s2 = StreamOf(ZrbtStream(2, 2, 2, Content(packed)));
  TBT c;
  c.LoadFromStream(s2);
  EXPECT_EQ(px, Pixels(c));
}

TEST(ZrbtStream, CompressedPayloadShorterOrLongerThanTheImage) {
  const Bytes px = Noise(64, 3);
  TBT b;
  MemoryStream s = StreamOf(ZrbtStream(2, 2, 1, ZCompress(px.data(), px.size())));  // inflates to 64
  b.LoadFromStream(s);
  EXPECT_EQ(Bytes(px.begin(), px.begin() + 16), Pixels(b));
  MemoryStream s2 = StreamOf(ZrbtStream(4, 4, 1, ZCompress(px.data(), 20)));  // inflates to 20 of 64
  b.LoadFromStream(s2);
  Bytes want(64, 0);
  std::memcpy(want.data(), px.data(), 20);
  EXPECT_EQ(want, Pixels(b));
  // Bytes after the zlib stream's end are ignored.
  Bytes packed = ZCompress(px.data(), 16);
  Append(packed, {1, 2, 3, 4, 5});
  MemoryStream s3 = StreamOf(ZrbtStream(2, 2, 1, packed));
  b.LoadFromStream(s3);
  EXPECT_EQ(Bytes(px.begin(), px.begin() + 16), Pixels(b));
}

TEST(ZrbtStream, NoisePayloadRoundTrips) {
  // The zlib form of noise is longer than the noise itself.
  TBT b;
  b.SetSize(64, 64);
  const Bytes noise = Noise(b.ByteCount(), 4);
  std::memcpy(b.Bits, noise.data(), noise.size());
  MemoryStream s;
  b.SaveToStream(s);
  EXPECT_GT(s.Size(), 20 + b.ByteCount());
  MemoryStream payload = StreamOf(Bytes(s.Data() + 20, s.Data() + s.Size()));
  DecompressStream(payload);
  EXPECT_EQ(b.ByteCount(), payload.Size());
  EXPECT_EQ(noise, Content(payload));
  TBT c;
  c.LoadFromStream(s);
  EXPECT_EQ(noise, Pixels(c));
}

// A valid compressed image with one thing broken: "Error", and the buffer
// has the header's size with every pixel 0.
TEST(ZrbtStream, CorruptPayloadsRaiseErrorAndLeaveTheBufferZeroed) {
  const Bytes px = Noise(3 * 5 * 4, 5);
  const Bytes packed = ZCompress(px.data(), px.size());
  std::vector<std::pair<const char*, Bytes>> cases;
  Bytes header = packed;
  header[0] = 0x79;  // not deflate with a 32 KB window
  cases.push_back({"bad header", header});
  Bytes check = packed;
  check[1] ^= 1;  // header check bits
  cases.push_back({"bad header check", check});
  Bytes data = packed;
  data[2] = 0xFF;  // reserved block type 3
  cases.push_back({"bad data", data});
  Bytes adler = packed;
  adler.back() ^= 0x40;
  cases.push_back({"bad checksum", adler});
  cases.push_back({"cut short", Bytes(packed.begin(), packed.end() - 5)});
  cases.push_back({"only the header", Bytes(packed.begin(), packed.begin() + 2)});
  cases.push_back({"empty", Bytes()});
  for (const auto& [what, payload] : cases) {
    TBT b;
    TwoByOne(b);
    MemoryStream s = StreamOf(ZrbtStream(3, 5, 1, payload));
    try {
      b.LoadFromStream(s);
      ADD_FAILURE() << what << ": no error";
    } catch (const EZLibError& e) {
      EXPECT_STREQ("Error", e.what()) << what;
    }
    EXPECT_EQ(3, b.Width) << what;
    EXPECT_EQ(5, b.Height) << what;
    EXPECT_EQ(Bytes(60, 0), Pixels(b)) << what;
  }
}

// Mutated streams (header fields and payload bytes flipped, cut, extended):
// every load either succeeds, leaves the buffer unchanged (rejected), or
// raises "Error" with the buffer sized and all zero; nothing else.
TEST(ZrbtStream, MutatedStreamsOnlyLoadRejectOrRaiseError) {
  std::mt19937 rng(14);
  TBT source;
  source.SetSize(9, 7);
  const Bytes noise = Noise(source.ByteCount(), 15);
  std::memcpy(source.Bits, noise.data(), noise.size());
  for (int round = 0; round < 1500; ++round) {
    source.Compressed = round % 2 == 0;
    MemoryStream saved;
    source.SaveToStream(saved);
    Bytes bytes = Content(saved);
    const int mutations = 1 + rng() % 4;
    for (int m = 0; m < mutations; ++m) {
      switch (rng() % 4) {
        case 0: bytes[rng() % bytes.size()] ^= static_cast<uint8_t>(1 + rng() % 255); break;
        case 1: bytes[4 + rng() % 16] = static_cast<uint8_t>(rng()); break;  // a header field
        case 2: bytes.resize(rng() % (bytes.size() + 1)); break;
        default: Append(bytes, Noise(rng() % 40, static_cast<uint32_t>(rng()))); break;
      }
      if (bytes.empty()) break;
    }
    TBT b;
    TwoByOne(b);
    MemoryStream s = StreamOf(bytes);
    try {
      b.LoadFromStream(s);
    } catch (const EZLibError&) {
      ASSERT_LE(b.ByteCount(), TBT::kMaxStreamPixelBytes);
      // Larger images are checked where the payload could have reached.
      const int64_t checked = std::min<int64_t>(b.ByteCount(), 1 << 20);
      ASSERT_TRUE(std::all_of(b.Bits, b.Bits + checked, [](uint8_t x) { return x == 0; })) << round;
      continue;
    }
    ASSERT_GE(b.Width, 0);
    ASSERT_GE(b.Height, 0);
    ASSERT_LE(b.ByteCount(), TBT::kMaxStreamPixelBytes);
  }
}

// ------------------------------------------------------------- LoadFromFile

TEST(ZrbtStream, LoadFromFileReadsTheWholeFile) {
  TBT b;
  b.SetSize(5, 3);
  const Bytes noise = Noise(60, 6);
  std::memcpy(b.Bits, noise.data(), 60);
  MemoryStream s;
  b.SaveToStream(s);
  const auto path = std::filesystem::temp_directory_path() / ("tbt_stream_test_" + std::to_string(getpid()) + ".tbt");
  s.SaveToFile(path.string());
  TBT c;
  c.LoadFromFile(path.string());
  std::filesystem::remove(path);
  EXPECT_EQ(5, c.Width);
  EXPECT_EQ(noise, Pixels(c));
}

TEST(ZrbtStream, LoadFromFileOfAMissingFileRaisesAndLeavesTheBuffer) {
  TBT b;
  TwoByOne(b);
  const std::string name = "no_such_file_" + std::to_string(getpid()) + ".tbt";
  try {
    b.LoadFromFile(name);
    ADD_FAILURE() << "no error";
  } catch (const EFOpenError& e) {
    const std::string full = (std::filesystem::current_path() / name).lexically_normal().string();
    EXPECT_EQ("Cannot open file \"" + full + "\". " + std::strerror(ENOENT), e.what());
  }
  ExpectUnchanged(b, 2, 1, Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
}

// ------------------------------------------------------ decompression bomb

TEST(ZrbtBomb, IsAValidZlibStream) {
  const Bytes prefix = Noise(1000, 9);
  MemoryStream s = StreamOf(ZlibBomb(prefix, 3));
  DecompressStream(s);
  ASSERT_EQ(1000 + (3 << 20), s.Size());
  EXPECT_EQ(prefix, Bytes(s.Data(), s.Data() + 1000));
  EXPECT_EQ(Bytes(3 << 20, 0), Bytes(s.Data() + 1000, s.Data() + s.Size()));
}

// The meter itself: inflating a 64 MiB bomb whole (DecompressStreamTo keeps
// everything) shows at least those 64 MiB.
TEST(ZrbtBomb, TheMemoryMeterSeesAnUnboundedInflation) {
  const Bytes bomb = ZlibBomb({}, 64);
  const Measured m = MeasurePeakGrowth([&] {
    MemoryStream source = StreamOf(bomb), dest;
    DecompressStreamTo(source, dest);
    return static_cast<long>(dest.Size() >> 20);
  });
  EXPECT_EQ(64, m.result);
  EXPECT_GT(m.growthKb, 63 * 1024);
}

// A 128 x 128 image that compresses well, for the bombs below.
Bytes PatternImage(int side) {
  Bytes image(static_cast<size_t>(side) * side * 4);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      uint8_t* p = image.data() + (y * side + x) * 4;
      p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = static_cast<uint8_t>(x ^ y), p[3] = 255;
    }
  return image;
}

// A payload that inflates somewhat past its image is cut to the image; one
// that inflates far past it (more than 64 MiB) is refused as an invalid
// payload, buffer zeroed.
TEST(ZrbtBomb, InflationPastTheImageIsCutUpTo64MiBAndRefusedBeyond) {
  constexpr int kSide = 128;
  const Bytes image = PatternImage(kSide);
  struct Case {
    int mibPast;
    bool loads;
  };
  for (const Case c : {Case{1, true}, Case{63, true}, Case{65, false}}) {
    SCOPED_TRACE(c.mibPast);
    MemoryStream stream = StreamOf(ZrbtStream(kSide, kSide, 1, ZlibBomb(image, c.mibPast)));
    TBT b;
    if (c.loads) {
      b.LoadFromStream(stream);
      EXPECT_EQ(image, Pixels(b));
    } else {
      EXPECT_THROW(b.LoadFromStream(stream), EZLibError);
      EXPECT_EQ(kSide, b.Width);
      EXPECT_EQ(Bytes(image.size(), 0), Pixels(b));
    }
  }
}

// A ~1 MB file that inflates to 1 GiB: refused once it passes the bound,
// without inflating the rest, and the peak resident memory grows by the
// image plus a few MB at most. The allowance is 16 MB because the process's
// own bookkeeping moves the peak too (under qemu, its translated code counts
// as ours); holding the inflated bytes up to the bound would take 64 MB.
TEST(ZrbtBomb, OneMegabyteInflatingToAGigabyteIsRefusedWithinTheImagesMemory) {
  constexpr int kSide = 128;
  constexpr long kImageKb = kSide * kSide * 4 / 1024;
  const Bytes image = PatternImage(kSide);
  const Bytes file = ZrbtStream(kSide, kSide, 1, ZlibBomb(image, 1000));
  EXPECT_GT(file.size(), 1000000u);
  EXPECT_LT(file.size(), 1100000u);
  MemoryStream stream = StreamOf(file);
  const Measured m = MeasurePeakGrowth([&]() -> long {
    TBT b;
    try {
      b.LoadFromStream(stream);
    } catch (const EZLibError&) {
      return b.Width == kSide && Pixels(b) == Bytes(image.size(), 0) ? 1 : 2;
    }
    return 3;
  });
  EXPECT_EQ(1, m.result) << "1: refused, buffer zeroed; 2: refused, pixels left; 3: loaded; -2: raised another";
  EXPECT_GE(m.growthKb, 0);
  EXPECT_LT(m.growthKb, kImageKb + 16 * 1024) << "peak grew by " << m.growthKb << " kB for a " << kImageKb
                                             << " kB image";
  RecordProperty("peak_growth_kb", static_cast<int>(m.growthKb));
  RecordProperty("inflate_ms", static_cast<int>(m.milliseconds));
}

TEST(ZrbtBomb, ABadChecksumFarBeyondTheImageStillRaisesError) {
  const Bytes image = Noise(64 * 64 * 4, 11);
  MemoryStream s = StreamOf(ZrbtStream(64, 64, 1, ZlibBomb(image, 48, /*breakChecksum=*/true)));
  TBT b;
  EXPECT_THROW(b.LoadFromStream(s), EZLibError);
  EXPECT_EQ(64, b.Width);
  EXPECT_EQ(Bytes(image.size(), 0), Pixels(b));
  // Cut short far beyond the image: the same.
  Bytes cut = ZlibBomb(image, 48);
  cut.resize(cut.size() - 3000);
  MemoryStream s2 = StreamOf(ZrbtStream(64, 64, 1, cut));
  TBT c;
  EXPECT_THROW(c.LoadFromStream(s2), EZLibError);
  EXPECT_EQ(Bytes(image.size(), 0), Pixels(c));
}

// A stop request (Ctrl-C in the command line) ends the inflation of a file
// at its next piece, and passes through as itself rather than as a file
// error. The request is for the whole process, so it is made in a child.
TEST(ZrbtBomb, AStopRequestEndsTheInflationOfAFile) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tbt_stop_" + std::to_string(::getpid()) + ".tbt")).string();
  MemoryStream file = StreamOf(ZrbtStream(128, 128, 1, ZlibBomb(Noise(128 * 128 * 4, 3), 32)));
  file.SaveToFile(path);
  EXPECT_EXIT(
      {
        RequestInterruption(SIGINT);
        TBT b;
        try {
          b.LoadFromFile(path);
        } catch (const EInterrupted&) {
          std::exit(b.Width == 128 ? 0 : 2);
        } catch (...) {
        }
        std::exit(1);
      },
      ::testing::ExitedWithCode(0), "");
  std::filesystem::remove(path);
}

// A stream read in pieces of every size: the same buffer as in one piece,
// nothing written past the pixels however far the payload inflates, and a
// broken checksum found at the end.
TEST(ZrbtReader, PiecesOfAnySizeReadTheSameAndKeepOnlyTheImage) {
  const Bytes image = Noise(16 * 8 * 4, 14);
  const Bytes raw = ZrbtStream(16, 8, 0, Noise(16 * 8 * 4 + 300, 14));
  const Bytes packed = ZrbtStream(16, 8, 1, ZlibBomb(image, 2));
  const Bytes broken = ZrbtStream(16, 8, 1, ZlibBomb(image, 2, /*breakChecksum=*/true));
  for (const size_t piece : {size_t{1}, size_t{19}, size_t{4096}, size_t{1} << 30}) {
    SCOPED_TRACE(piece);
    const auto read = [&](const Bytes& stream, TBT& b) {
      ZrbtReader reader(b, stream.size());
      for (size_t at = 0; at < stream.size(); at += piece)
        reader.Feed(stream.data() + at, std::min(piece, stream.size() - at));
      reader.Finish();
    };
    TBT a, c, d;
    read(raw, a);
    EXPECT_EQ(image, Pixels(a));
    read(packed, c);
    EXPECT_EQ(image, Pixels(c));
    EXPECT_THROW(read(broken, d), EZLibError);
    EXPECT_EQ(16, d.Width);
    EXPECT_EQ(Bytes(image.size(), 0), Pixels(d));
  }
}

}  // namespace
}  // namespace tbt
