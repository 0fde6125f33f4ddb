// The processor's name as the system stores it.
#pragma once

#include <string>

namespace tbt {

// The first "model name" of the given cpuinfo file (Linux); empty when the
// file or the field is missing.
std::string ReadProcessorName(const std::string& cpuinfoPath = "/proc/cpuinfo");

}  // namespace tbt
