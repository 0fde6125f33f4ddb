/*
 * Hands the text to write(2) piece by piece, since one call may take only part of it.
 */
#include "app/cli/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace tbt {

void WriteStandardOutput(const std::string& Text) {
  std::cout.flush();  // whatever went through the stream goes first
  const char* data = Text.data();
  size_t left = Text.size();
  while (left > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EPIPE) throw EOutputClosed();
    // A return of 0 sets no errno, so it is reported as EIO instead of being tried forever.
    if (n <= 0)
      throw Exception(std::string("Cannot write the results to standard output. ") +
                      std::strerror(n < 0 ? errno : EIO));
    data += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace tbt
