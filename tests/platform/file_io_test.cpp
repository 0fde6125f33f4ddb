// Whole-file writing and reading against every kind of target a path can
// name: new and existing files, links, FIFOs, sockets, directories.
#include "platform/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors.h"

namespace tbt {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const Bytes kContent = {'n', 'e', 'w', '\n'};

// Each test works in a folder of its own, made empty before the test and removed after it, so the
// tests can list its contents and know that nothing else put a name there.
class FileIo : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder. Ids are
    // reused, so remove_all first clears what an earlier run that was cut short may have left.
    folder_ = fs::temp_directory_path() / ("tbt_file_io_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  static void Put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  static std::string Get(const std::string& path) {
    // Reads until end of stream, which for a FIFO comes only when the writer closes it. A file
    // that cannot be opened reads as "".
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The file names in the folder, to see that no temporary file is left.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // The iteration order is unspecified, hence the sort. Subfolders are listed by name but not
    // entered.
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
};

void Write(const std::string& path) { WriteWholeFile(path, kContent.data(), kContent.size()); }

// The message a refused write raises; "" when it was written.
std::string WriteError(const std::string& path) {
  // Only Exception becomes text; an error of another type escapes and fails the test.
  try {
    Write(path);
    return "";
  } catch (const Exception& e) {
    return e.what();
  }
}

TEST_F(FileIo, NewAndExistingFilesAreReplacedWholeKeepingTheirMode) {
  Write(Path("new.txt"));
  EXPECT_EQ("new\n", Get(Path("new.txt")));

  // These 27 bytes are longer than the 4 of kContent, so an overwrite that did not truncate would
  // leave a visible tail.
  Put(Path("old.txt"), "an older and longer content");
  // 0640 is not what a new file gets under the common umask of 022 (0644), so a replacement that
  // lost the old mode would show.
  ASSERT_EQ(0, ::chmod(Path("old.txt").c_str(), 0640));
  Write(Path("old.txt"));
  EXPECT_EQ("new\n", Get(Path("old.txt")));
  EXPECT_EQ(fs::perms(0640), fs::status(Path("old.txt")).permissions() & fs::perms::mask);
  EXPECT_EQ((std::vector<std::string>{"new.txt", "old.txt"}), Names());
}

TEST_F(FileIo, ALinkIsFollowedAndStaysALink) {
  fs::create_directories(folder_ / "real");
  Put(Path("real/target.txt"), "old");
  fs::create_symlink("real/target.txt", folder_ / "link.txt");
  // The target does not exist yet: writing through this link has to create real/absent.txt, not
  // put a file in the link's place.
  fs::create_symlink("real/absent.txt", folder_ / "dangling.txt");
  Write(Path("link.txt"));
  Write(Path("dangling.txt"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.txt"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "dangling.txt"));
  EXPECT_EQ("new\n", Get(Path("real/target.txt")));
  EXPECT_EQ("new\n", Get(Path("real/absent.txt")));
  EXPECT_EQ((std::vector<std::string>{"dangling.txt", "link.txt", "real"}), Names());
  // Exactly target.txt and absent.txt: a temporary file left beside the links' targets would not
  // show in Names(), which stops at the top folder.
  EXPECT_EQ(2, std::distance(fs::directory_iterator(folder_ / "real"), {}));
}

// In a sticky folder anyone may write to, a link owned by another user is
// not followed (as the kernel's protected_symlinks rule has it), while our
// own link there still is.
TEST_F(FileIo, ALinkPlantedInASharedStickyFolderIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user takes root";
  const fs::path shared = folder_ / "shared";
  fs::create_directories(shared);
  // Set in a separate step because the umask would strip bits from the mode given at creation.
  fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
  Put(Path("victim.txt"), "old");
  fs::create_symlink("../victim.txt", shared / "planted.txt");
  fs::create_symlink("../victim.txt", shared / "ours.txt");
  constexpr uid_t kNobody = 65534;
  // lchown changes the owner of the link itself; chown would follow it and give away victim.txt.
  ASSERT_EQ(0, ::lchown((shared / "planted.txt").c_str(), kNobody, kNobody));
  // The refusal comes first, while victim.txt still holds "old". Both links name the same target
  // from the same folder, so the owner is all that tells them apart.
  EXPECT_NE(std::string::npos, WriteError((shared / "planted.txt").string()).find("Permission denied"));
  EXPECT_EQ("old", Get(Path("victim.txt")));
  Write((shared / "ours.txt").string());
  EXPECT_EQ("new\n", Get(Path("victim.txt")));
}

TEST_F(FileIo, AFifoIsWrittenThroughToItsReader) {
  ASSERT_EQ(0, ::mkfifo(Path("fifo").c_str(), 0600));
  // Opening a FIFO blocks until its other end is opened too, so the reader needs a thread of its
  // own. Its result also shows that Write closed the FIFO, since Get returns only at end of file.
  auto reader = std::async(std::launch::async, [&] { return Get(Path("fifo")); });
  Write(Path("fifo"));
  EXPECT_EQ("new\n", reader.get());
  EXPECT_TRUE(fs::is_fifo(folder_ / "fifo"));
}

// /dev/stdout is a link into /proc whose target ("pipe:[...]") is no path:
// what the system finds through it is written, not what the link says.
TEST_F(FileIo, AMagicLinkToAPipeIsWrittenThrough) {
  int ends[2];
  ASSERT_EQ(0, ::pipe(ends));
  fs::create_symlink("/proc/self/fd/" + std::to_string(ends[1]), folder_ / "stdout");
  // Nobody reads yet, but four bytes fit in the pipe's buffer, so the write does not block this
  // single thread.
  Write(Path("stdout"));
  ::close(ends[1]);
  // Zeroed, so that the four bytes read are followed by the NUL that EXPECT_STREQ needs.
  char got[16] = {};
  EXPECT_EQ(4, ::read(ends[0], got, sizeof got));
  EXPECT_STREQ("new\n", got);
  ::close(ends[0]);
  EXPECT_TRUE(fs::is_symlink(folder_ / "stdout"));
}

TEST_F(FileIo, ASocketIsWrittenThroughToItsListener) {
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = Path("socket");
  // Strictly less, as strcpy also writes the terminating NUL into this fixed array.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(0, ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address));
  ASSERT_EQ(0, ::listen(listener, 1));
  auto reader = std::async(std::launch::async, [&] {
    const int peer = ::accept(listener, nullptr, nullptr);
    std::string got;
    char buffer[64];
    // A stream socket may deliver the text in pieces, so they are gathered until read returns 0,
    // when the writer has closed its end.
    for (ssize_t n; (n = ::read(peer, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
    ::close(peer);
    return got;
  });
  Write(path);
  EXPECT_EQ("new\n", reader.get());
  ::close(listener);
  EXPECT_TRUE(fs::is_socket(folder_ / "socket"));
}

TEST_F(FileIo, TargetsThatCannotTakeAFileAreRefusedAndLeftAlone) {
  fs::create_directories(folder_ / "dir");
  fs::create_symlink("dir", folder_ / "link-to-dir");
  // The two links name each other, so resolving either one never reaches a file.
  fs::create_symlink("loop-b", folder_ / "loop-a");
  fs::create_symlink("loop-a", folder_ / "loop-b");
  const std::string full = folder_.string();
  struct Case {
    std::string path, message;
  };
  const std::vector<Case> cases = {
      {"", "Cannot create file \"\". The file name is empty"},
      {Path("dir"), "Cannot create file \"" + full + "/dir\". Is a directory"},
      {Path("link-to-dir"), "Cannot create file \"" + full + "/link-to-dir\". Is a directory"},
      {Path("missing/x.json"), "Cannot create file \"" + full + "/missing/x.json\". No such file or directory"},
      {Path("loop-a"), "Cannot create file \"" + full + "/loop-a\". Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Write and CheckWritable must give the same message, so a caller that checks ahead sees the
    // error the write itself would raise.
    EXPECT_EQ(c.message, WriteError(c.path));
    try {
      CheckWritable(c.path);
      ADD_FAILURE() << "CheckWritable accepted it";
    } catch (const Exception& e) {
      EXPECT_EQ(c.message, e.what());
    }
  }
  EXPECT_TRUE(fs::is_directory(folder_ / "dir"));
  // A write that took the folder as a place to put its file would have left something in it.
  EXPECT_TRUE(fs::is_empty(folder_ / "dir"));
}

TEST_F(FileIo, AReadOnlyFileOrFolderIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anything";
  Put(Path("locked.txt"), "old");
  // The folder around locked.txt is writable, so a rename over the file would succeed whatever the
  // file's own mode. The refusal therefore has to come from looking at the file itself.
  ASSERT_EQ(0, ::chmod(Path("locked.txt").c_str(), 0444));
  fs::create_directories(folder_ / "locked");
  // Here it is the folder that refuses: x.txt does not exist, and no entry can be created beside
  // it.
  ASSERT_EQ(0, ::chmod((folder_ / "locked").c_str(), 0555));
  for (const std::string& path : {Path("locked.txt"), Path("locked/x.txt")}) {
    EXPECT_NE(std::string::npos, WriteError(path).find("Permission denied")) << path;
    EXPECT_THROW(CheckWritable(path), Exception) << path;
  }
  EXPECT_EQ("old", Get(Path("locked.txt")));
  ::chmod((folder_ / "locked").c_str(), 0755);
}

TEST_F(FileIo, CheckWritableAcceptsWhatCanBeWrittenAndCreatesNothing) {
  Put(Path("old.txt"), "old");
  ASSERT_EQ(0, ::mkfifo(Path("fifo").c_str(), 0600));
  // The FIFO has no reader, so a check that opened it for writing in the ordinary blocking way
  // would hang here.
  for (const std::string& path : {Path("new.txt"), Path("old.txt"), Path("fifo")})
    EXPECT_NO_THROW(CheckWritable(path)) << path;
  // new.txt was accepted above yet is absent, so the check left no trial file.
  EXPECT_EQ((std::vector<std::string>{"fifo", "old.txt"}), Names());
}

TEST_F(FileIo, ReadingTakesRegularFilesOnly) {
  Put(Path("plain.txt"), "abc");
  EXPECT_EQ((Bytes{'a', 'b', 'c'}), ReadWholeFile(Path("plain.txt")));
  Put(Path("empty.txt"), "");
  // An empty file is a valid result, not an error.
  EXPECT_EQ(Bytes{}, ReadWholeFile(Path("empty.txt")));

  // A FIFO without a writer would block a plain read forever.
  ASSERT_EQ(0, ::mkfifo(Path("fifo").c_str(), 0600));
  fs::create_directories(folder_ / "dir");
  // A sparse file just over the cap costs no disk and must not be read.
  {
    const int fd = ::open(Path("huge").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, ::ftruncate(fd, kMaxReadBytes + 1));
    ::close(fd);
  }
  const std::string full = folder_.string();
  struct Case {
    std::string name, message;
  };
  for (const Case& c : {Case{"fifo", "Not a regular file"}, Case{"dir", "Not a regular file"},
                        Case{"huge", "The file is larger than 256 MiB"}, Case{"absent", "No such file or directory"}}) {
    SCOPED_TRACE(c.name);
    // Only EFOpenError is caught, so a refusal of another type fails the test even with the right
    // text.
    try {
      ReadWholeFile(Path(c.name));
      ADD_FAILURE() << "read";
    } catch (const EFOpenError& e) {
      EXPECT_EQ("Cannot open file \"" + full + "/" + c.name + "\". " + c.message, std::string(e.what()));
    }
  }
}

}  // namespace
}  // namespace tbt
