/*
 * Checks the 64-bit checksum at three levels: raw bytes, a bitmap with its shape, and the asset
 * files of a folder. The text form is tested in both directions, since a written checksum has to
 * be read back to the same number.
 */
#include "app/core/work_checksum.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/core/asset_folder.h"

namespace tbt {
namespace {

std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// The published FNV-1a 64 test vectors.
TEST(WorkChecksum, Fnv1a64GivesThePublishedValues) {
  EXPECT_EQ(0xcbf29ce484222325ULL, Fnv1a64(Bytes("")));
  EXPECT_EQ(0xaf63dc4c8601ec8cULL, Fnv1a64(Bytes("a")));
  EXPECT_EQ(0x85944171f73967e8ULL, Fnv1a64(Bytes("foobar")));
  // The second argument is the running state, so data hashed in pieces gives the same sum as the
  // whole, provided the pieces keep their order.
  EXPECT_EQ(Fnv1a64(Bytes("foobar")), Fnv1a64(Bytes("bar"), Fnv1a64(Bytes("foo"))));  // continues
}

// Width and height count, so that buffers of equal bytes but other shapes differ.
TEST(WorkChecksum, CoversTheShapeAndEveryByte) {
  TBT a, b;
  // Six pixels either way, so the two buffers are equally long and their length alone cannot tell
  // them apart.
  a.SetSize(2, 3);
  b.SetSize(3, 2);
  EXPECT_NE(WorkChecksum(a), WorkChecksum(b));
  const uint64_t before = WorkChecksum(a);
  a.Bits[a.ByteCount() - 1] = 1;
  EXPECT_NE(before, WorkChecksum(a));
}

TEST(WorkChecksum, TextIsSixteenHexDigits) {
  EXPECT_EQ("0000000000000000", ChecksumText(0));
  EXPECT_EQ("ffffffffffffffff", ChecksumText(~0ULL));
  EXPECT_EQ("00000000000000a4", ChecksumText(0xa4));
}

TEST(WorkChecksum, TextReadsBackAndNothingElseDoes) {
  for (const uint64_t sum : {uint64_t{0}, uint64_t{0xa4}, ~uint64_t{0}, uint64_t{0x0123456789abcdef}})
    EXPECT_EQ(sum, ChecksumFromText(ChecksumText(sum))) << sum;
  // The last four have the right length of 16, so a length check is not enough: capitals, a sign,
  // a leading space and a letter past f must each be refused.
  for (const char* text : {"", "a4", "00000000000000a", "00000000000000a40", "00000000000000A4", "-0000000000000a4",
                           " 0000000000000a4", "000000000000000g"})
    EXPECT_FALSE(ChecksumFromText(text)) << text;
}

TEST(AssetChecksums, NameEveryAssetWithItsBytesChecksumOrNoneWhenMissing) {
  const auto folder = std::filesystem::temp_directory_path() / "tbt_asset_checksums";
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of this statement, so the bytes are on disk before they
  // are summed. The text is the one whose checksum is already known from the test vectors.
  std::ofstream(folder / kBrickFile) << "foobar";
  const std::vector<AssetChecksum> sums = AssetChecksums(folder.string() + "/");
  std::filesystem::remove_all(folder);
  ASSERT_EQ(std::size(kAssetFiles), sums.size());
  for (const AssetChecksum& sum : sums) {
    if (sum.File == kBrickFile) {
      // A missing checksum becomes 0 here and fails the comparison, instead of an empty optional
      // being read.
      EXPECT_EQ(0x85944171f73967e8ULL, sum.Checksum.value_or(0));
    } else {
      EXPECT_FALSE(sum.Checksum) << sum.File;
    }
  }
}

}  // namespace
}  // namespace tbt
