#include "platform/memory_stream.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/errors.h"

namespace tbt {
namespace {

TEST(MemoryStream, WriteReadSeekAndSize) {
  MemoryStream s;
  s.Write("abcdef", 6);
  EXPECT_EQ(6, s.Size());
  EXPECT_EQ(6, s.Position());
  s.SetPosition(2);
  char buf[8] = {};
  EXPECT_EQ(4, s.Read(buf, 8));  // a short read returns what there is
  EXPECT_STREQ("cdef", buf);
  s.SetSize(3);
  EXPECT_EQ(3, s.Size());
  s.SetSize(5);  // extends with zeros
  EXPECT_EQ(0, s.Data()[4]);
  s.SetPosition(4);
  s.Write("XYZ", 3);  // overwrites and grows
  EXPECT_EQ(7, s.Size());
  EXPECT_EQ('X', s.Data()[4]);
}

TEST(MemoryStream, ReadBufferAndCopyFromRaiseOnShortData) {
  MemoryStream s;
  s.Write("abc", 3);
  s.SetPosition(1);
  char buf[4];
  try {
    s.ReadBuffer(buf, 3);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_STREQ("Stream read error", e.what());
  }
  MemoryStream src, dst;
  src.Write("0123456789", 10);
  src.SetPosition(4);
  dst.CopyFrom(src, 3);
  EXPECT_EQ(3, dst.Size());
  EXPECT_EQ('4', dst.Data()[0]);
  EXPECT_EQ(7, src.Position());
  EXPECT_THROW(dst.CopyFrom(src, 4), EReadError);
}

TEST(MemoryStream, FilesRoundTripAndMissingFileNamesFullPathAndReason) {
  const auto dir = std::filesystem::temp_directory_path();
  const auto path = (dir / "tbt_stream_test.bin").string();
  MemoryStream s;
  s.Write("hello", 5);
  s.SaveToFile(path);
  MemoryStream back;
  back.LoadFromFile(path);
  EXPECT_EQ(5, back.Size());
  EXPECT_EQ(0, back.Position());
  std::filesystem::remove(path);

  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  try {
    back.LoadFromFile("no_such_file.tbt");
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ("Cannot open file \"" + (dir / "no_such_file.tbt").lexically_normal().string() +
                  "\". No such file or directory",
              e.what());
  }
  std::filesystem::current_path(cwd);
  EXPECT_EQ(5, back.Size());  // unchanged after the failure
}

}  // namespace
}  // namespace tbt
