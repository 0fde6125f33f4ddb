/*
 * Shows progress on a stream in one of three styles and finds the style and width that suit
 * standard error. Show sets shown_ only for a rewritten line, and Clear erases only while it is
 * set, so silent and line-by-line output never receive escape codes.
 */
#include "app/cli/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace tbt {

// Carriage return, the text, then "erase to the end of the line", so that a
// shorter text leaves nothing of a longer one.
void ProgressLine::Show(const std::string& text) {
  if (style_ == ProgressStyle::Lines) out_ << text << std::endl;
  if (style_ != ProgressStyle::Rewritten) return;
  // Read anew per call; 80 columns keep 79 bytes of text, while 0 or 1 leaves it uncut.
  const int columns = columns_ ? columns_() : 0;
  const std::string shown = columns > 1 ? text.substr(0, static_cast<size_t>(columns - 1)) : text;
  out_ << '\r' << shown << "\x1b[K" << std::flush;
  shown_ = true;
}

void ProgressLine::Clear() {
  if (!shown_) return;
  out_ << "\r\x1b[K" << std::flush;
  shown_ = false;
}

int StderrColumns() {
  // The call fails when standard error is redirected, giving 0.
  winsize size{};
  return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

ProgressStyle StderrProgressStyle(bool linesWanted) {
  if (::isatty(STDERR_FILENO) == 1) return ProgressStyle::Rewritten;
  return linesWanted ? ProgressStyle::Lines : ProgressStyle::Silent;
}

std::string PhaseText(const std::string& Target, int32_t Run, int32_t Runs, const std::string& Test,
                      const std::string& Phase) {
  // Run 0 wins over the count; a single run adds nothing, as in "avx2: Draw".
  const std::string run = Run == 0   ? "warm-up"
                          : Runs > 1 ? "run " + std::to_string(Run) + " of " + std::to_string(Runs)
                                     : "";
  return Target + (run.empty() ? "" : ", " + run) + ": " + (Test.empty() ? "" : Test + ": ") + Phase;
}

}  // namespace tbt
