// The processor's name as the system stores it.
#pragma once

#include <string>

namespace tbt {

// The first "model name" of the given cpuinfo file (Linux on x86 and most
// others). 64-bit ARM's cpuinfo has none: there the first processor's
// "CPU implementer" and "CPU part" decoded for the common cores, else the
// device tree's model, else those two numbers as they are. Empty when the
// files say nothing of it.
std::string ReadProcessorName(const std::string& cpuinfoPath = "/proc/cpuinfo",
                              const std::string& deviceTreeModelPath = "/proc/device-tree/model");

}  // namespace tbt
