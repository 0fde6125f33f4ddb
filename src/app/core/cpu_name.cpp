/*
 * Reads the processor's name and tidies it for display, with a fixed fallback text when reading
 * fails or leaves nothing.
 */
#include "app/core/cpu_name.h"

#include "platform/processor_name.h"

namespace tbt {

std::string ReadCpuName() { return ReadProcessorName(); }

void SqueezeSpaces(std::string& S) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::string out;
  bool pendingSpace = false;
  for (const char c : S) {
    if (blank(c)) {
      // A blank is only noted here and written before the next character, so leading and trailing
      // blanks vanish. "  A   B " becomes "A B".
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    out += c;
  }
  S = std::move(out);
}

std::string GetCpuName(const std::function<std::string()>& reader) {
  std::string result = "unknow";
  try {
    // Worked on in a separate string, so a throw leaves the fallback in result.
    std::string s = reader();
    SqueezeSpaces(s);
    result = s;
  } catch (...) {
    // Any failure to read the name leaves the fallback.
  }
  if (result.empty()) return "unknow";
  if (result.size() > 54) result.resize(54);
  return result;
}

}  // namespace tbt
