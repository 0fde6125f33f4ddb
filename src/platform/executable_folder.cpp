/*
 * Reads the /proc/self/exe link; a failed read gives a fallback value.
 */
#include "platform/executable_folder.h"

#include <filesystem>

namespace tbt {

std::string ExecutableFile() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

std::string ExecutableFolder() {
  const std::string exe = ExecutableFile();
  if (exe.empty()) return "./";
  // Appending an empty component adds the separator: /opt/bin/tbt gives /opt/bin/.
  return (std::filesystem::path(exe).parent_path() / "").string();
}

}  // namespace tbt
