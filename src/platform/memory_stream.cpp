/*
 * Keeps the content in one byte vector with a separate position that reads, writes and copies
 * advance. The position may lie beyond the end: reads there return nothing, and a write fills the
 * gap with zeros. File loading and saving move the whole vector at once, whatever the position.
 */
#include "platform/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/errors.h"
#include "platform/file_io.h"
#include "platform/interruption.h"

namespace tbt {

void MemoryStream::SetSize(int64_t size) {
  data_.resize(static_cast<size_t>(std::max<int64_t>(size, 0)));
}

void MemoryStream::SetPosition(int64_t position) { position_ = std::max<int64_t>(position, 0); }

int64_t MemoryStream::Read(void* buffer, int64_t count) {
  // After a truncation the position can exceed the size; the floor of 0 keeps the count from going
  // negative.
  const int64_t available = std::max<int64_t>(Size() - position_, 0);
  const int64_t n = std::clamp<int64_t>(count, 0, available);
  if (n > 0) std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

void MemoryStream::ReadBuffer(void* buffer, int64_t count) {
  // On a shortage the bytes that were there have already been copied and the position stands at
  // the end when the error is raised.
  if (count > 0 && Read(buffer, count) != count) throw EReadError();
}

void MemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return;
  // With 4 bytes held and the position at 6, writing 2 bytes grows the stream to 8, and bytes 4
  // and 5 become zero.
  if (position_ + count > Size()) data_.resize(static_cast<size_t>(position_ + count));
  std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
  position_ += count;
}

void MemoryStream::CopyFrom(MemoryStream& source, int64_t count) {
  if (count <= 0) return;
  // Checked before anything is copied, so a short source leaves both streams as they were.
  if (source.Size() - source.position_ < count) throw EReadError();
  Write(source.data_.data() + source.position_, count);
  source.position_ += count;
}

void MemoryStream::LoadFromFile(const std::string& path) {
  data_ = ReadWholeFile(path);
  position_ = 0;
}

void MemoryStream::ReadFile(const std::string& path, const std::function<void(MemoryStream&)>& Read) {
  try {
    MemoryStream stream;
    stream.LoadFromFile(path);
    Read(stream);
  } catch (const EInterrupted&) {
    throw;
  } catch (const EFOpenError&) {
    throw;
  } catch (const Exception& e) {
    throw EFileDataError(FullPath(path), e.what());
  } catch (const std::bad_alloc&) {
    throw EFileDataError(FullPath(path), "Out of memory");
  }
}

void MemoryStream::SaveToFile(const std::string& path) const { WriteWholeFile(path, data_.data(), data_.size()); }

}  // namespace tbt
