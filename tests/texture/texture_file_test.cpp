// The texture and its file format: the header byte for byte, what the
// reader ignores, and what it does with short, foreign, inconsistent,
// corrupt and over-inflating input.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "fx/tzr_fx.h"
#include "pixel/stream_compression.h"
#include "platform/errors.h"
#include "platform/interruption.h"
#include "texture/texture_payload.h"
#include "texture/local_clock.h"
#include "texture/texture_helpers.h"
#include "texture/tzr_tzrexture.h"

namespace tbt {
namespace {

using testing::Append;
using testing::Bytes;
using testing::Content;
using testing::FillPattern;
using testing::SameBytes;
using testing::StreamOf;

const LocalClock kNoon2006 = [] { return LocalDateTime{2006, 6, 15, 12, 0, 0, 0}; };

uint32_t U32(const Bytes& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}
void PutU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
Bytes Slice(const Bytes& b, size_t from, size_t n) { return Bytes(b.begin() + from, b.begin() + from + n); }

// A w x h texture with pattern pixels, with or without a bump map of the
// same size.
void MakeTexture(TZRTexture& t, int32_t w, int32_t h, bool bump) {
  FillPattern(t.ColorMap(), w, h, 1);
  if (bump) FillPattern(t.BumpMap(), w, h, 2);
  t.HasBump = bump;
}

Bytes Saved(TZRTexture& t, bool compress, const std::string& name = "texture") {
  MemoryStream s;
  t.SaveToStream(s, name, compress, kNoon2006);
  return Content(s);
}

// The raw "ZRBT" stream of a buffer.
Bytes RawZrbt(const TBT& b) {
  Bytes z = {'Z', 'R', 'B', 'T', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  PutU32(z, 4, static_cast<uint32_t>(b.Width));
  PutU32(z, 8, static_cast<uint32_t>(b.Height));
  PutU32(z, 16, static_cast<uint32_t>(b.ByteCount()));
  Append(z, b.Bits, static_cast<size_t>(b.ByteCount()));
  return z;
}

// A compressed texture file whose payload is the plain one's payload
// followed by `extra` bytes of zeros.
Bytes CompressedWithTail(const Bytes& plain, size_t extra) {
  Bytes payload(plain.begin() + 40, plain.end());
  payload.resize(payload.size() + extra, 0);
  Bytes file(plain.begin(), plain.begin() + 40);
  file[14] = 1;
  const Bytes packed = ZCompress(payload.data(), payload.size());
  Append(file, packed.data(), packed.size());
  return file;
}

// -------------------------------------------------------------- the clock

TEST(TextureTimeStamp, LocalSecondsSince1970LowBits) {
  const struct {
    LocalDateTime time;
    uint32_t stamp;
  } cases[] = {
      {{1970, 1, 1, 0, 0, 0, 0}, 0},
      {{2006, 6, 15, 12, 0, 0, 0}, 1150372800},
      {{1970, 1, 1, 0, 0, 1, 400}, 1},          // to the nearest second
      {{1970, 1, 1, 0, 0, 1, 600}, 2},
      {{1969, 12, 31, 23, 59, 59, 0}, 0xFFFFFFFFu},  // -1, low 32 bits
      {{2106, 2, 7, 6, 28, 21, 0}, 5},           // 2^32 + 5
  };
  for (const auto& c : cases) {
    const LocalDateTime& t = c.time;
    EXPECT_EQ(c.stamp, SecondsSince1970(t)) << t.Year << "-" << t.Month << "-" << t.Day << " " << t.Hour << ":"
                                            << t.Minute << ":" << t.Second << "." << t.Millisecond;
  }
}

TEST(TextureTimeStamp, TheSystemClockGivesLocalTimeWithoutZoneConversion) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const auto expected = static_cast<int64_t>(now) + local.tm_gmtoff;
  const auto stamp = static_cast<int64_t>(SecondsSince1970(CurrentLocalDateTime()));
  EXPECT_NEAR(static_cast<double>(static_cast<uint32_t>(expected)), static_cast<double>(stamp), 2.0);
}

// ------------------------------------------------------------- the writer

// 64 x 64 colour and bump maps, parameters 0, 16, 4, name "texture",
// uncompressed, written at 2006-06-15 12:00:00.
TEST(TextureFile, UncompressedTextureWithBumpByteForByte) {
  TZRTexture t;
  MakeTexture(t, 64, 64, true);
  t.BumpContrast = 16;
  t.BumpNoise = 4;
  const Bytes file = Saved(t, false);
  ASSERT_EQ(32888u, file.size());
  const Bytes header = {0x54, 0x5A, 0x52, 0x54, 0x65, 0x78, 0x74, 0x75, 0x72, 0x65, 0x20, 0x20,  // magic
                        0x01, 0x01, 0x00, 0x00, 0x40, 0x00, 0x40, 0x00, 0x00, 0x10, 0x04, 0x00,  //
                        0x28, 0x00, 0x00, 0x00, 0x14, 0x40, 0x00, 0x00,                          //
                        0x3C, 0x40, 0x00, 0x00, 0x14, 0x40, 0x00, 0x00};
  EXPECT_EQ(header, Slice(file, 0, 40));
  Bytes inner = {0x07, 't', 'e', 'x', 't', 'u', 'r', 'e'};
  inner.resize(36, 0);
  for (const uint8_t b : {0xC0, 0x4B, 0x91, 0x44}) inner.push_back(b);
  EXPECT_EQ(inner, Slice(file, 0x28, 40));
  EXPECT_EQ(RawZrbt(t.ColorMap()), Slice(file, 0x50, 16404));
  EXPECT_EQ(RawZrbt(t.BumpMap()), Slice(file, 0x4064, 16404));
  // Both maps are now set to be written raw.
  EXPECT_FALSE(t.ColorMap().Compressed);
  EXPECT_FALSE(t.BumpMap().Compressed);
}

TEST(TextureFile, WithoutBumpTheBumpFieldsAreZeroAndNoBumpStreamFollows) {
  TZRTexture t;
  MakeTexture(t, 2, 3, false);
  FillPattern(t.BumpMap(), 2, 3, 9);  // pixels, but no bump: not written
  t.BumpBrightness = 7;
  const Bytes file = Saved(t, false);
  ASSERT_EQ(124u, file.size());  // 40 + 40 + 20 + 24
  EXPECT_EQ(0, file[13]);
  EXPECT_EQ(7, file[20]);  // written all the same
  EXPECT_EQ(24u, U32(file, 28) - 20);
  EXPECT_EQ(0u, U32(file, 32));
  EXPECT_EQ(0u, U32(file, 36));
  EXPECT_TRUE(t.BumpMap().Compressed);  // untouched without bump
}

TEST(TextureFile, CompressionChangesOnlyByte14OfTheHeaderAndRoundTrips) {
  TZRTexture t;
  MakeTexture(t, 2, 3, false);
  const Bytes plain = Saved(t, false), packed = Saved(t, true);
  Bytes header = Slice(packed, 0, 40);
  EXPECT_EQ(1, header[14]);
  header[14] = 0;
  EXPECT_EQ(Slice(plain, 0, 40), header);
  EXPECT_EQ(0x78, packed[40]);  // a zlib stream follows
  TZRTexture back;
  MemoryStream s = StreamOf(packed);
  back.LoadFromStream(s);
  EXPECT_TRUE(SameBytes(t.ColorMap(), back.ColorMap()));
}

TEST(TextureFile, TheNameIsCutTo32BytesAndPaddedWithZeros) {
  const std::string long40(40, 'n');
  const struct {
    std::string name;
    size_t stored;
  } cases[] = {{"", 0}, {"texture", 7}, {std::string(32, 'a'), 32}, {long40, 32}};
  for (const auto& c : cases) {
    TZRTexture t;
    const Bytes inner = Slice(Saved(t, false, c.name), 40, 40);
    EXPECT_EQ(c.stored, inner[0]) << c.name;
    EXPECT_EQ(c.name.substr(0, c.stored), std::string(inner.begin() + 1, inner.begin() + 1 + c.stored));
    EXPECT_EQ(Bytes(35 - c.stored, 0), Slice(inner, 1 + c.stored, 35 - c.stored)) << c.name;
  }
}

TEST(TextureFile, SavingReplacesALongerContentAndRewinds) {
  TZRTexture t;
  MakeTexture(t, 2, 3, false);
  MemoryStream s = StreamOf(Bytes(100000, 0xEE));
  s.SetPosition(77);
  t.SaveToStream(s, "texture", false, kNoon2006);
  EXPECT_EQ(124, s.Size());
  EXPECT_EQ(0, s.Position());
}

TEST(TextureFile, WidthAndHeightFieldsKeepOnlyTheirLow16Bits) {
  TZRTexture t;
  MakeTexture(t, 65600, 1, false);
  const Bytes file = Saved(t, false);
  EXPECT_EQ(Bytes({64, 0, 1, 0}), Slice(file, 16, 4));
  TZRTexture back;
  MemoryStream s = StreamOf(file);
  back.LoadFromStream(s);
  EXPECT_TRUE(SameBytes(t.ColorMap(), back.ColorMap()));  // the size comes from the embedded stream
}

// ------------------------------------------------------------- the reader

TEST(TextureFile, BumpMapAndParametersSurviveOnlyWithHasBump) {
  for (const bool bump : {true, false}) {
    TZRTexture t;
    MakeTexture(t, 5, 4, bump);
    t.BumpBrightness = -5, t.BumpContrast = 16, t.BumpNoise = 4;
    MemoryStream s;
    t.SaveToStream(s, "texture", bump);
    TZRTexture back;
    back.HasBump = !bump;
    back.BumpNoise = 99;
    FillPattern(back.BumpMap(), 2, 2, 3);
    TBT before;
    before.Assign(back.BumpMap());
    back.LoadFromStream(s);
    EXPECT_EQ(bump, back.HasBump);
    EXPECT_TRUE(SameBytes(t.ColorMap(), back.ColorMap()));
    EXPECT_TRUE(SameBytes(bump ? t.BumpMap() : before, back.BumpMap())) << bump;
    EXPECT_EQ(bump ? -5 : 0, back.BumpBrightness);
    EXPECT_EQ(bump ? 16 : 0, back.BumpContrast);
    EXPECT_EQ(bump ? 4 : 0, back.BumpNoise);
  }
}

TEST(TextureFile, WithoutTheHasBumpByteTheStoredParametersAreIgnored) {
  TZRTexture t;
  MakeTexture(t, 2, 3, false);
  Bytes file = Saved(t, false);
  file[20] = 1, file[21] = 2, file[22] = 3;
  TZRTexture back;
  back.BumpContrast = 50;
  MemoryStream s = StreamOf(file);
  back.LoadFromStream(s);
  EXPECT_EQ(0, back.BumpBrightness);
  EXPECT_EQ(0, back.BumpContrast);
  EXPECT_EQ(0, back.BumpNoise);
}

// Byte 13 set with bump size 0 (never written so): the bump map stays, the
// flag and the parameters come from the header.
TEST(TextureFile, AnEmptyBumpStreamLeavesTheBumpMapButSetsFlagAndParameters) {
  TZRTexture t;
  MakeTexture(t, 2, 3, false);
  Bytes file = Saved(t, false);
  file[13] = 1, file[20] = 3, file[21] = 200, file[22] = 5;
  TZRTexture back;
  FillPattern(back.BumpMap(), 2, 2, 4);
  TBT before;
  before.Assign(back.BumpMap());
  MemoryStream s = StreamOf(file);
  back.LoadFromStream(s);
  EXPECT_TRUE(back.HasBump);
  EXPECT_TRUE(SameBytes(before, back.BumpMap()));
  EXPECT_EQ(3, back.BumpBrightness);
  EXPECT_EQ(-56, back.BumpContrast);  // the raw byte 200, read signed
  EXPECT_EQ(5, back.BumpNoise);
}

TEST(TextureFile, AForeignEmbeddedStreamLeavesThatMapButTheRestIsRead) {
  TZRTexture t;
  MakeTexture(t, 3, 3, true);
  t.BumpNoise = 6;
  Bytes file = Saved(t, false);
  file[40 + U32(file, 32)] = 'X';  // the bump stream's magic
  TZRTexture back;
  MemoryStream s = StreamOf(file);
  back.LoadFromStream(s);
  EXPECT_TRUE(SameBytes(t.ColorMap(), back.ColorMap()));
  EXPECT_EQ(0, back.BumpMap().Width);
  EXPECT_TRUE(back.HasBump);
  EXPECT_EQ(6, back.BumpNoise);
}

// Short or foreign streams change nothing; a payload too short for its
// inner header raises the stream read error.
TEST(TextureFile, ShortAndForeignStreams) {
  Bytes magic40(40, 0);
  std::memcpy(magic40.data(), "TZRTexture  ", 12);
  Bytes compressed40 = magic40;
  compressed40[14] = 1;
  TZRTexture good;
  MakeTexture(good, 2, 2, false);
  Bytes foreign = Saved(good, false);
  foreign[11] = '!';
  const struct {
    const char* what;
    Bytes bytes;
    bool raises;
  } cases[] = {
      {"39 bytes", Bytes(magic40.begin(), magic40.end() - 1), false},
      {"40 bytes", magic40, true},
      {"40 bytes, compressed", compressed40, true},
      {"another magic", foreign, false},
      {"nothing", {}, false},
  };
  for (const auto& c : cases) {
    TZRTexture t;
    MakeTexture(t, 2, 1, true);
    t.BumpNoise = 9;
    TBT colour;
    colour.Assign(t.ColorMap());
    MemoryStream s = StreamOf(c.bytes);
    if (c.raises) EXPECT_THROW(t.LoadFromStream(s), EReadError) << c.what;
    else EXPECT_NO_THROW(t.LoadFromStream(s)) << c.what;
    EXPECT_TRUE(SameBytes(colour, t.ColorMap())) << c.what;
    EXPECT_TRUE(t.HasBump) << c.what;
    EXPECT_EQ(9, t.BumpNoise) << c.what;
  }
}

// Offsets and sizes reaching past the payload raise the stream read error,
// plain or compressed. A bad colour range changes nothing; a bad bump range
// comes after the colour map has been replaced.
TEST(TextureFile, RangesPastThePayloadRaiseTheStreamReadError) {
  TZRTexture source;
  MakeTexture(source, 3, 2, true);
  source.BumpNoise = 4;
  const Bytes plain = Saved(source, false);
  const uint32_t payload = static_cast<uint32_t>(plain.size() - 40);
  const struct {
    const char* what;
    size_t field;
    uint32_t value;
    bool colourReplaced;
  } cases[] = {
      {"colour one byte too long", 28, U32(plain, 28) + U32(plain, 36) + 1, false},
      {"colour offset past the end", 24, payload, false},
      {"colour offset near 2^32", 24, 0xFFFFFFF0u, false},
      {"bump one byte too long", 36, U32(plain, 36) + 1, true},
      {"bump offset near 2^32", 32, 0xFFFFFFF0u, true},
  };
  for (const auto& c : cases)
    for (const bool compress : {false, true}) {
      Bytes file = plain;
      PutU32(file, c.field, c.value);
      if (compress) file = CompressedWithTail(file, 0);
      TZRTexture t;
      FillPattern(t.ColorMap(), 1, 1, 5);
      TBT colour;
      colour.Assign(t.ColorMap());
      MemoryStream s = StreamOf(file);
      EXPECT_THROW(t.LoadFromStream(s), EReadError) << c.what << (compress ? ", compressed" : "");
      EXPECT_TRUE(SameBytes(c.colourReplaced ? source.ColorMap() : colour, t.ColorMap())) << c.what;
      EXPECT_FALSE(t.HasBump) << c.what;
      EXPECT_EQ(0, t.BumpNoise) << c.what;
    }
}

TEST(TextureFile, ACorruptCompressedPayloadRaisesTheZlibErrorAndChangesNothing) {
  TZRTexture source;
  MakeTexture(source, 4, 4, false);
  Bytes file = Saved(source, true);
  file.back() ^= 1;  // the checksum
  TZRTexture t;
  FillPattern(t.ColorMap(), 1, 1, 5);
  TBT colour;
  colour.Assign(t.ColorMap());
  MemoryStream s = StreamOf(file);
  EXPECT_THROW(t.LoadFromStream(s), EZLibError);
  EXPECT_TRUE(SameBytes(colour, t.ColorMap()));
}

// A compressed payload is kept only as far as the header uses it: 16 MiB of
// zeros after the maps are inflated and checked, not kept, and a broken
// checksum behind them is still found.
TEST(TextureFile, ACompressedPayloadIsInflatedOnlyAsFarAsTheHeaderUsesIt) {
  TZRTexture source;
  MakeTexture(source, 8, 8, true);
  const Bytes plain = Saved(source, false);
  Bytes file = CompressedWithTail(plain, 16u << 20);
  EXPECT_LT(file.size(), 64u * 1024);
  TZRTexture t;
  MemoryStream s = StreamOf(file);
  t.LoadFromStream(s);
  EXPECT_TRUE(SameBytes(source.ColorMap(), t.ColorMap()));
  EXPECT_TRUE(SameBytes(source.BumpMap(), t.BumpMap()));

  file.back() ^= 1;
  MemoryStream broken = StreamOf(file);
  EXPECT_THROW(t.LoadFromStream(broken), EZLibError);
}

// A stop request (Ctrl-C in the command line) ends the inflation of a
// compressed payload at its next piece. The request is for the whole
// process, so it is made in a child.
TEST(TextureFile, AStopRequestEndsTheInflationOfThePayload) {
  TZRTexture source;
  MakeTexture(source, 8, 8, true);
  const Bytes file = CompressedWithTail(Saved(source, false), 16u << 20);
  EXPECT_EXIT(
      {
        RequestInterruption(SIGINT);
        TZRTexture t;
        MemoryStream s = StreamOf(file);
        try {
          t.LoadFromStream(s);
        } catch (const EInterrupted&) {
          std::exit(0);
        } catch (...) {
        }
        std::exit(1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Streams read from anywhere in a compressed payload, across the inflater's
// pieces, give the same buffers as from the plain payload; the length is the
// inflated one, and the ranges are checked against it.
TEST(TexturePayload, ReadsEmbeddedStreamsFromAnywhereInACompressedPayload) {
  TBT a, b;
  FillPattern(a, 300, 100, 3);  // 120 000 pixel bytes: several pieces
  FillPattern(b, 7, 5, 4);
  a.Compressed = b.Compressed = false;
  MemoryStream sa, sb;
  a.SaveToStream(sa);
  b.SaveToStream(sb);
  Bytes plain(70000, 0);  // b's stream straddles the first piece's end
  Append(plain, sb.Data(), static_cast<size_t>(sb.Size()));
  Append(plain, sa.Data(), static_cast<size_t>(sa.Size()));
  const Bytes packed = ZCompress(plain.data(), plain.size());
  const uint64_t bAt = 70000, aAt = bAt + sb.Size();
  for (const bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    const Bytes& stored = compressed ? packed : plain;
    const TexturePayload payload(stored.data(), stored.size(), compressed);
    EXPECT_EQ(plain.size(), payload.Length());
    TBT ra, rb;
    payload.ReadBuffer(aAt, sa.Size(), ra);
    payload.ReadBuffer(bAt, sb.Size(), rb);
    EXPECT_TRUE(SameBytes(a, ra));
    EXPECT_TRUE(SameBytes(b, rb));
    EXPECT_NO_THROW(payload.CheckRange(plain.size(), 0));
    EXPECT_THROW(payload.CheckRange(aAt, sa.Size() + 1), EReadError);
    EXPECT_THROW(payload.ReadBuffer(plain.size() + 1, 1, ra), EReadError);
    EXPECT_TRUE(SameBytes(a, ra));
  }
  EXPECT_EQ(0u, TexturePayload(nullptr, 0, true).Length());  // no stream at all: nothing
  Bytes broken = packed;
  broken.back() ^= 1;
  EXPECT_THROW(TexturePayload(broken.data(), broken.size(), true), EZLibError);
}

TEST(TextureFile, LoadFromFileReadsWhatSaveToStreamWrote) {
  TZRTexture source;
  MakeTexture(source, 6, 5, true);
  source.BumpContrast = 12;
  MemoryStream s;
  source.SaveToStream(s, "texture", true);
  const auto path = (std::filesystem::temp_directory_path() / "tbt_texture_file_test.TZRTexture").string();
  s.SaveToFile(path);
  TZRTexture t;
  t.LoadFromFile(path);
  std::filesystem::remove(path);
  EXPECT_TRUE(SameBytes(source.ColorMap(), t.ColorMap()));
  EXPECT_TRUE(SameBytes(source.BumpMap(), t.BumpMap()));
  EXPECT_EQ(12, t.BumpContrast);

  FillPattern(t.ColorMap(), 1, 1, 5);
  EXPECT_THROW(t.LoadFromFile(path), EFOpenError);
  EXPECT_EQ(1, t.ColorMap().Width);
}

// ---------------------------------------------------------- bump preparing

TEST(Texture, PrepareBumpIsGreyThenMakeBumpMapWithTheParametersInOrder) {
  TZRTexture t;
  FillPattern(t.BumpMap(), 9, 7, 6);
  t.BumpBrightness = 30, t.BumpContrast = -20, t.BumpNoise = 0;  // no noise: reproducible
  TBT expected;
  expected.Assign(t.BumpMap());
  TBTFX::Grayscale(expected);
  TBTFX::MakeBumpMap(expected, 30, -20, 0);
  t.PrepareBump();
  EXPECT_TRUE(SameBytes(expected, t.BumpMap()));
}

}  // namespace
}  // namespace tbt
