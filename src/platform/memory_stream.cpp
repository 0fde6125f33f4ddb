#include "platform/memory_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "platform/errors.h"

namespace tbt {
namespace {

std::string FullPath(const std::string& path) {
  std::error_code ec;
  const auto full = std::filesystem::absolute(path, ec);
  return ec ? path : full.lexically_normal().string();
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

void MemoryStream::SetSize(int64_t size) {
  data_.resize(static_cast<size_t>(std::max<int64_t>(size, 0)));
}

void MemoryStream::SetPosition(int64_t position) { position_ = std::max<int64_t>(position, 0); }

int64_t MemoryStream::Read(void* buffer, int64_t count) {
  const int64_t available = std::max<int64_t>(Size() - position_, 0);
  const int64_t n = std::clamp<int64_t>(count, 0, available);
  if (n > 0) std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

void MemoryStream::ReadBuffer(void* buffer, int64_t count) {
  if (count > 0 && Read(buffer, count) != count) throw EReadError();
}

void MemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return;
  if (position_ + count > Size()) data_.resize(static_cast<size_t>(position_ + count));
  std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
  position_ += count;
}

void MemoryStream::CopyFrom(MemoryStream& source, int64_t count) {
  if (count <= 0) return;
  if (source.Size() - source.position_ < count) throw EReadError();
  Write(source.data_.data() + source.position_, count);
  source.position_ += count;
}

void MemoryStream::LoadFromFile(const std::string& path) {
  FilePtr f(std::fopen(path.c_str(), "rb"));
  if (!f) throw EFOpenError(FullPath(path), std::strerror(errno));
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  if (std::ferror(f.get())) throw EFOpenError(FullPath(path), std::strerror(errno));
  data_ = std::move(bytes);
  position_ = 0;
}

void MemoryStream::ReadFile(const std::string& path, const std::function<void(MemoryStream&)>& Read) {
  MemoryStream stream;
  stream.LoadFromFile(path);
  try {
    Read(stream);
  } catch (const Exception& e) {
    throw EFileDataError(FullPath(path), e.what());
  }
}

void MemoryStream::SaveToFile(const std::string& path) const {
  // Written to a temporary file in the same folder and renamed over the
  // target, so that a failed write never leaves a partial file in its place.
  const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
  const auto fail = [&](const char* what, int err) {
    std::remove(temporary.c_str());
    throw Exception(std::string(what) + " \"" + FullPath(path) + "\". " + std::strerror(err));
  };
  FilePtr f(std::fopen(temporary.c_str(), "wb"));
  if (!f) fail("Cannot create file", errno);
  if (std::fwrite(data_.data(), 1, data_.size(), f.get()) != data_.size() || std::fflush(f.get()) != 0)
    fail("Cannot write file", errno);
  if (std::fclose(f.release()) != 0) fail("Cannot write file", errno);
  if (std::rename(temporary.c_str(), path.c_str()) != 0) fail("Cannot create file", errno);
}

}  // namespace tbt
