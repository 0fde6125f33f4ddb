#include "platform/cpu_quota.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tbt {
namespace {

namespace fs = std::filesystem;

std::optional<double> Ratio(double quota, double period) {
  if (quota <= 0 || period <= 0) return std::nullopt;
  return quota / period;
}

// cgroup v2: "<quota> <period>", or "max <period>" for none.
std::optional<double> V2Limit(const fs::path& group) {
  std::ifstream max(group / "cpu.max");
  double quota = 0, period = 0;
  if (!(max >> quota >> period)) return std::nullopt;
  return Ratio(quota, period);
}

// cgroup v1: a quota of -1 for none.
std::optional<double> V1Limit(const fs::path& group) {
  std::ifstream quotaFile(group / "cpu.cfs_quota_us"), periodFile(group / "cpu.cfs_period_us");
  double quota = 0, period = 0;
  if (!(quotaFile >> quota) || !(periodFile >> period)) return std::nullopt;
  return Ratio(quota, period);
}

// Lowers Lowest to the limit of the group at Path under Mount and of each
// group above it. Where Path is not there (a container that mounts its own
// group as the root without a namespace of its own), the root still counts.
template <class Limit>
void TakeLowest(const fs::path& Mount, const std::string& Path, Limit limit, std::optional<double>& Lowest) {
  for (fs::path group = fs::path(Path).relative_path();; group = group.parent_path()) {
    const std::optional<double> found = limit(Mount / group);
    if (found && (!Lowest || *found < *Lowest)) Lowest = found;
    if (group.empty()) return;
  }
}

}  // namespace

std::optional<double> CpuQuota(const std::string& ProcCgroup, const std::string& CgroupRoot) {
  std::ifstream groups(ProcCgroup);
  const fs::path root(CgroupRoot);
  std::optional<double> lowest;
  // Lines of "<hierarchy>:<controllers>:<path>"; v2's has no controllers.
  for (std::string line; std::getline(groups, line);) {
    const size_t first = line.find(':'), second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1), path = line.substr(second + 1);
    if (controllers.empty()) {
      // The unified hierarchy, alone at the root or beside v1's (hybrid).
      TakeLowest(root, path, V2Limit, lowest);
      TakeLowest(root / "unified", path, V2Limit, lowest);
      continue;
    }
    std::istringstream list(controllers);
    for (std::string controller; std::getline(list, controller, ',');)
      if (controller == "cpu") {
        TakeLowest(root / controllers, path, V1Limit, lowest);
        if (controllers != "cpu") TakeLowest(root / "cpu", path, V1Limit, lowest);
      }
  }
  return lowest;
}

}  // namespace tbt
