// Finds what a sanitizer wrote into a program's output.
#pragma once

#include <string>

namespace tbt::testing {

// The first line a sanitizer reported in Output (AddressSanitizer,
// LeakSanitizer, ThreadSanitizer, UndefinedBehaviorSanitizer), or "".
inline std::string SanitizerReport(const std::string& Output) {
  for (const char* mark : {"Sanitizer", "runtime error:"}) {
    const size_t at = Output.find(mark);
    if (at == std::string::npos) continue;
    const size_t begin = Output.rfind('\n', at) + 1;  // npos + 1 is 0
    return Output.substr(begin, Output.find('\n', at) - begin);
  }
  return "";
}

}  // namespace tbt::testing
