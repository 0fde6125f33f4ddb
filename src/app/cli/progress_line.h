// The progress of a run: which instruction set, run, test and phase the
// benchmark is at. On a terminal one line is rewritten in place; elsewhere
// nothing is written, so that logs and pipes get no progress noise, unless
// lines are asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

namespace tbt {

enum class ProgressStyle {
  Silent,
  Rewritten,  // one line, rewritten in place: for a terminal
  Lines,      // one line per step: for logs and programs that watch them
};

// The terminal's width in columns, 0 when unknown; read at every line, so
// that a resized window is followed.
using TerminalColumns = std::function<int()>;
// Standard error's terminal width.
int StderrColumns();

class ProgressLine {
 public:
  ProgressLine(std::ostream& out, ProgressStyle style, TerminalColumns columns = StderrColumns)
      : out_(out), style_(style), columns_(std::move(columns)) {}
  ~ProgressLine() { Clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Replaces the line's text. On a terminal the text is cut to one column
  // less than its width, so that it never wraps (a wrapped line cannot be
  // rewritten in place).
  void Show(const std::string& text);
  // Erases the line, so that what is written next starts on a clean line.
  void Clear();

 private:
  std::ostream& out_;
  ProgressStyle style_;
  TerminalColumns columns_;
  bool shown_ = false;
};

// Rewritten on a terminal; else lines when asked for, or silent.
ProgressStyle StderrProgressStyle(bool linesWanted);

// E.g. "avx2, run 2 of 5: Test 1: noise, 256x256, x2000: Draw alpha";
// run 0 is the warm-up.
std::string PhaseText(const std::string& Target, int32_t Run, int32_t Runs, const std::string& Test,
                      const std::string& Phase);

}  // namespace tbt
