#include "platform/processor_name.h"

#include <fstream>
#include <optional>

#include "platform/arm_core_name.h"

namespace tbt {
namespace {

// The value after the colon of a "name : value" line beginning with name.
std::optional<std::string> FieldValue(const std::string& line, const char* name) {
  if (line.rfind(name, 0) != 0) return std::nullopt;
  const auto colon = line.find(':');
  if (colon == std::string::npos) return std::nullopt;
  return line.substr(colon + 1);
}

std::optional<uint32_t> HexNumber(const std::string& text) {
  try {
    size_t used = 0;
    const unsigned long value = std::stoul(text, &used, 16);
    return static_cast<uint32_t>(value);
  } catch (...) {
    return std::nullopt;
  }
}

// The device tree's model: a C string, possibly with its terminating zero.
std::string DeviceTreeModel(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string model;
  std::getline(in, model, '\0');
  return model;
}

}  // namespace

std::string ReadProcessorName(const std::string& cpuinfoPath, const std::string& deviceTreeModelPath) {
  std::ifstream in(cpuinfoPath);
  std::string line;
  std::optional<uint32_t> implementer, part;
  while (std::getline(in, line)) {
    if (auto value = FieldValue(line, "model name")) {
      // The system's value ends at its first zero character, as a C string does.
      return value->substr(0, value->find('\0'));
    }
    if (auto value = FieldValue(line, "CPU implementer"); value && !implementer) implementer = HexNumber(*value);
    if (auto value = FieldValue(line, "CPU part"); value && !part) part = HexNumber(*value);
  }
  if (implementer && part && ArmCoreIsKnown(*implementer, *part)) return ArmCoreName(*implementer, *part);
  if (std::string model = DeviceTreeModel(deviceTreeModelPath); !model.empty()) return model;
  if (implementer && part) return ArmCoreName(*implementer, *part);
  return {};
}

}  // namespace tbt
