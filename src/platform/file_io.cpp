#include "platform/file_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/errors.h"
#include "platform/interruption.h"

namespace tbt {
namespace {

namespace fs = std::filesystem;

// Closes the descriptor it holds when it goes.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and returns whether that succeeded.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

[[noreturn]] void Fail(const char* what, const std::string& path, const std::string& reason) {
  throw Exception(std::string(what) + " \"" + FullPath(path) + "\". " + reason);
}

enum class TargetKind { kNew, kRegular, kStream, kSocket, kDirectory, kOther };

struct Target {
  std::string path;  // symbolic links followed
  TargetKind kind = TargetKind::kNew;
  struct stat status {};
};

// The kind of an existing target, from its status.
Target Classified(Target target) {
  const mode_t mode = target.status.st_mode;
  target.kind = S_ISREG(mode)                     ? TargetKind::kRegular
                : S_ISCHR(mode) || S_ISFIFO(mode) ? TargetKind::kStream
                : S_ISSOCK(mode)                  ? TargetKind::kSocket
                : S_ISDIR(mode)                   ? TargetKind::kDirectory
                                                  : TargetKind::kOther;
  return target;
}

std::string FolderOf(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  return folder.empty() ? "." : folder.string();
}

// A link that the kernel's protected_symlinks rule would not follow: in a
// sticky folder anyone may write to (such as /tmp), owned by neither the
// folder's owner nor us, it may have been planted to redirect our write.
// Resolving links ourselves must not be weaker than the kernel's path walk.
bool PlantedLink(const Target& link) {
  struct stat folder {};
  if (::stat(FolderOf(link.path).c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return shared && link.status.st_uid != folder.st_uid && link.status.st_uid != ::geteuid();
}

// What Path names. A device, pipe, socket or directory is taken as the
// system finds it, through any links (magic ones such as /dev/stdout
// included); a regular file or an absent one is found by following the
// links one by one, so that its folder is known (a dangling link names the
// file to create).
Target Resolve(const std::string& Path) {
  Target target{Path};
  if (::stat(Path.c_str(), &target.status) == 0 && !S_ISREG(target.status.st_mode)) return Classified(target);
  for (int hops = 0;; ++hops) {
    if (::lstat(target.path.c_str(), &target.status) != 0) {
      if (errno != ENOENT) Fail("Cannot create file", Path, std::strerror(errno));
      target.kind = TargetKind::kNew;
      return target;
    }
    if (!S_ISLNK(target.status.st_mode)) break;
    if (hops == 40) Fail("Cannot create file", Path, std::strerror(ELOOP));
    if (PlantedLink(target)) Fail("Cannot create file", Path, std::strerror(EACCES));
    std::error_code ec;
    const fs::path link = fs::read_symlink(target.path, ec);
    if (ec) Fail("Cannot create file", Path, ec.message());
    target.path = (link.is_absolute() ? link : fs::path(target.path).parent_path() / link).string();
  }
  return Classified(target);
}

// How often a wait for a pipe's reader looks for a stop.
constexpr int kPollMs = 100;

// Waits until fd takes bytes, looking for a stop (raised) meanwhile.
void AwaitWritable(int fd) {
  pollfd ready{fd, POLLOUT, 0};
  while (::poll(&ready, 1, kPollMs) == 0) ThrowIfInterrupted();
}

void WriteAll(int fd, const uint8_t* data, size_t size, const std::string& path) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {  // a pipe whose reader is slow
      AwaitWritable(fd);
      continue;
    }
    if (n <= 0) Fail("Cannot write file", path, std::strerror(n < 0 ? errno : EIO));
    data += n;
    size -= static_cast<size_t>(n);
  }
}

int ConnectSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// A FIFO opened for writing, once a reader has opened it: the wait for one
// ends at a stop (Ctrl-C, SIGTERM), which is raised. Its writes do not
// block either, so that a reader who stops reading cannot hold a stop up.
int OpenFifo(const std::string& path) {
  for (;;) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 || errno != ENXIO) return fd;  // ENXIO: no reader yet
    ThrowIfInterrupted();
    ::usleep(kPollMs * 1000);
  }
}

// Devices, pipes and sockets take the bytes as they come.
void WriteThrough(const Target& target, const std::string& Path, const uint8_t* Data, size_t Size) {
  FileDescriptor fd(target.kind == TargetKind::kSocket ? ConnectSocket(target.path)
                    : S_ISFIFO(target.status.st_mode)  ? OpenFifo(target.path)
                                                       : ::open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) Fail("Cannot create file", Path, std::strerror(errno));
  WriteAll(fd.get(), Data, Size, Path);
  if (!fd.Close()) Fail("Cannot write file", Path, std::strerror(errno));
}

// A new name beside the target, created exclusively, so that nothing
// already there (a planted link included) is opened.
int CreateTemporary(const std::string& target, std::string& temporary) {
  static std::atomic<unsigned> counter{0};
  const fs::path path(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = (path.parent_path() / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                       std::to_string(counter++)))
                    .string();
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

void WriteReplacing(const Target& target, const std::string& Path, const uint8_t* Data, size_t Size) {
  std::string temporary;
  FileDescriptor fd(CreateTemporary(target.path, temporary));
  if (fd.get() < 0) Fail("Cannot create file", Path, std::strerror(errno));
  try {
    if (target.kind == TargetKind::kRegular) {
      // The owner first: changing it may clear the set-id bits the mode
      // then restores. Only a privileged process may give a file away, so
      // a refusal is expected and harmless.
      [[maybe_unused]] const int refused = ::fchown(fd.get(), target.status.st_uid, target.status.st_gid);
      if (::fchmod(fd.get(), target.status.st_mode & 07777) != 0)
        Fail("Cannot create file", Path, std::strerror(errno));
    }
    WriteAll(fd.get(), Data, Size, Path);
    if (!fd.Close()) Fail("Cannot write file", Path, std::strerror(errno));
    if (::rename(temporary.c_str(), target.path.c_str()) != 0) Fail("Cannot create file", Path, std::strerror(errno));
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
}

// The target of a write, refused as WriteWholeFile would refuse it before
// anything is created.
Target Checked(const std::string& Path) {
  if (Path.empty()) Fail("Cannot create file", Path, "The file name is empty");
  const Target target = Resolve(Path);
  if (target.kind == TargetKind::kDirectory) Fail("Cannot create file", Path, std::strerror(EISDIR));
  if (target.kind == TargetKind::kOther) Fail("Cannot create file", Path, "Not a regular file, device, pipe or socket");
  if (target.kind == TargetKind::kStream || target.kind == TargetKind::kSocket) {
    if (::access(target.path.c_str(), W_OK) != 0) Fail("Cannot create file", Path, std::strerror(errno));
    return target;
  }
  // The file is replaced through a new one beside it: the folder must take
  // it, and an existing file that may not be written is not replaced.
  struct stat folder {};
  const std::string folderPath = FolderOf(target.path);
  if (::stat(folderPath.c_str(), &folder) != 0) Fail("Cannot create file", Path, std::strerror(errno));
  if (!S_ISDIR(folder.st_mode)) Fail("Cannot create file", Path, std::strerror(ENOTDIR));
  if (::access(folderPath.c_str(), W_OK | X_OK) != 0) Fail("Cannot create file", Path, std::strerror(errno));
  if (target.kind == TargetKind::kRegular && ::access(target.path.c_str(), W_OK) != 0)
    Fail("Cannot create file", Path, std::strerror(errno));
  return target;
}

}  // namespace

std::string FullPath(const std::string& Path) {
  std::error_code ec;
  const fs::path full = fs::absolute(Path, ec);
  return ec ? Path : full.lexically_normal().string();
}

std::vector<uint8_t> ReadWholeFile(const std::string& Path) {
  // Opened without waiting, so that a FIFO without a writer does not block
  // before it is refused.
  FileDescriptor fd(::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) throw EFOpenError(FullPath(Path), std::strerror(errno));
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) throw EFOpenError(FullPath(Path), std::strerror(errno));
  if (!S_ISREG(status.st_mode)) throw EFOpenError(FullPath(Path), "Not a regular file");
  const auto tooLarge = [&] {
    return EFOpenError(FullPath(Path), "The file is larger than " + std::to_string(kMaxReadBytes >> 20) + " MiB");
  };
  if (status.st_size > kMaxReadBytes) throw tooLarge();
  std::vector<uint8_t> bytes(static_cast<size_t>(status.st_size));
  size_t filled = 0;
  for (;;) {
    // A file that grows while it is read is read to its end, within the cap.
    if (filled == bytes.size()) {
      if (bytes.size() >= static_cast<size_t>(kMaxReadBytes)) {
        uint8_t probe;
        const ssize_t more = ::read(fd.get(), &probe, 1);
        if (more == 0) break;
        if (more > 0) throw tooLarge();
        if (errno == EINTR) continue;
        throw EFOpenError(FullPath(Path), std::strerror(errno));
      }
      bytes.resize(std::min<size_t>(std::max<size_t>(bytes.size() * 2, 65536), kMaxReadBytes));
    }
    const ssize_t n = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EFOpenError(FullPath(Path), std::strerror(errno));
    }
    filled += static_cast<size_t>(n);
  }
  bytes.resize(filled);
  return bytes;
}

void WriteWholeFile(const std::string& Path, const uint8_t* Data, size_t Size) {
  const Target target = Checked(Path);
  if (target.kind == TargetKind::kStream || target.kind == TargetKind::kSocket) WriteThrough(target, Path, Data, Size);
  else WriteReplacing(target, Path, Data, Size);
}

void CheckWritable(const std::string& Path) { Checked(Path); }

}  // namespace tbt
