// The exceptions of the platform layer. Every failure a user can meet is one
// of these, carrying the message the benchmark shows.
#pragma once

#include <stdexcept>
#include <string>

namespace tbt {

// Root of every error this system raises.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Checked list access: "List index out of bounds (%d)".
class EListError : public Exception {
 public:
  explicit EListError(long long index);
};

// A file that cannot be opened: "Cannot open file "%s". %s".
class EFOpenError : public Exception {
 public:
  EFOpenError(const std::string& fullPath, const std::string& reason);
};

// A file whose content its reader refuses: "Invalid data in file "%s". %s",
// with the full path and the reader's own message.
class EFileDataError : public Exception {
 public:
  EFileDataError(const std::string& fullPath, const std::string& reason);
};

// A short read from a stream: "Stream read error".
class EReadError : public Exception {
 public:
  EReadError();
};

// "Floating point division by zero".
class EZeroDivide : public Exception {
 public:
  EZeroDivide();
};

// Any failure of the zlib layer: "Error".
class EZLibError : public Exception {
 public:
  EZLibError();
};

}  // namespace tbt
