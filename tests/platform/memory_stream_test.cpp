/*
 * Exercises a growable byte buffer with one position shared by reads and writes, first in memory
 * and then through files. Reads and copies start at the position and move it on, so the tests set
 * it before each step that depends on it. The file tests check that a failed load leaves the
 * buffer alone and a failed save leaves the folder as it was.
 */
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
  // Byte 4 held 'e' before the cut to 3, so this also shows that growing again does not bring old
  // content back.
  s.SetSize(5);  // extends with zeros
  EXPECT_EQ(0, s.Data()[4]);
  // Three bytes from position 4 end at 7, two past the old size of 5.
  s.SetPosition(4);
  s.Write("XYZ", 3);  // overwrites and grows
  EXPECT_EQ(7, s.Size());
  EXPECT_EQ('X', s.Data()[4]);
}

TEST(MemoryStream, ReadBufferAndCopyFromRaiseOnShortData) {
  MemoryStream s;
  s.Write("abc", 3);
  // Two bytes remain after position 1, one fewer than ReadBuffer is asked for.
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
  // Copies "456" and leaves src at 7. Three bytes then remain, so the later request for 4 must
  // raise.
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
  // A relative name shows the full path in the message only if the stream resolves it against the
  // current folder, which is made a known one here.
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

// A write that cannot complete leaves the existing file as it was and no
// temporary file behind.
TEST(MemoryStream, AFailedSaveKeepsTheOldFile) {
  const auto dir = std::filesystem::temp_directory_path() / "tbt_stream_save_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto target = (dir / "frame.bmp").string();
  MemoryStream old;
  old.Write("old", 3);
  old.SaveToFile(target);
  // A folder in the way of the rename makes the last step fail.
  std::filesystem::create_directories(dir / "blocked.bmp");
  EXPECT_THROW(old.SaveToFile((dir / "blocked.bmp").string()), Exception);
  try {
    old.SaveToFile((dir / "missing" / "frame.bmp").string());
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ("Cannot create file \"" + (dir / "missing" / "frame.bmp").string() + "\". No such file or directory",
              e.what());
  }
  MemoryStream back;
  back.LoadFromFile(target);
  EXPECT_EQ(3, back.Size());
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++files;
  EXPECT_EQ(2, files);  // frame.bmp and the folder, no temporary left
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tbt
