// A seekable in-memory byte stream: size (settable, truncating or extending
// with zeros), position, read, write and copy from another stream. Whole
// files are read into one before they are parsed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tbt {

class MemoryStream {
 public:
  int64_t Size() const { return static_cast<int64_t>(data_.size()); }
  // Truncates or extends (with zero bytes); the position is kept.
  void SetSize(int64_t size);
  int64_t Position() const { return position_; }
  void SetPosition(int64_t position);

  // Reads up to count bytes at the position; returns how many were read.
  int64_t Read(void* buffer, int64_t count);
  // Reads exactly count bytes or raises "Stream read error".
  void ReadBuffer(void* buffer, int64_t count);
  // Writes at the position, growing the stream as needed.
  void Write(const void* buffer, int64_t count);
  // Copies count bytes from source's position into this stream's position;
  // raises "Stream read error" when source holds fewer.
  void CopyFrom(MemoryStream& source, int64_t count);

  uint8_t* Data() { return data_.data(); }
  const uint8_t* Data() const { return data_.data(); }

  // Replaces the content with the file's bytes, position 0. Raises
  // "Cannot open file "<full path>". <reason>" when it cannot be read, is
  // not a regular file or is too large (see ReadWholeFile).
  void LoadFromFile(const std::string& path);
  // Reads the whole file, then hands it to Read; an error that Read raises
  // (running out of memory included) is raised again as EFileDataError,
  // naming the file. An interruption passes as it is.
  static void ReadFile(const std::string& path, const std::function<void(MemoryStream&)>& Read);
  // Writes the whole content to a file (see WriteWholeFile: regular files
  // are replaced whole, devices and pipes written through); raises on
  // failure with the reason.
  void SaveToFile(const std::string& path) const;

 private:
  std::vector<uint8_t> data_;
  int64_t position_ = 0;
};

}  // namespace tbt
