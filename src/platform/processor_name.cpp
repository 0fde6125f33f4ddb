#include "platform/processor_name.h"

#include <fstream>

namespace tbt {

std::string ReadProcessorName(const std::string& cpuinfoPath) {
  std::ifstream in(cpuinfoPath);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("model name", 0) != 0) continue;
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    // The system's value ends at its first zero character, as a C string does.
    value = value.substr(0, value.find('\0'));
    return value;
  }
  return {};
}

}  // namespace tbt
