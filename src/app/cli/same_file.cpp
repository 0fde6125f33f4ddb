/*
 * Decides whether two names mean one file, by what stat reaches.
 */
#include "app/cli/same_file.h"

#include <sys/stat.h>

#include <filesystem>

namespace tbt {

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  const bool aExists = ::stat(a.c_str(), &sa) == 0;
  const bool bExists = ::stat(b.c_str(), &sb) == 0;
  // A name that exists and one that does not are different files, however they are spelled.
  if (aExists || bExists) return aExists && bExists && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  const auto normal = [](const std::string& name) { return std::filesystem::absolute(name).lexically_normal(); };
  return normal(a) == normal(b);
}

}  // namespace tbt
