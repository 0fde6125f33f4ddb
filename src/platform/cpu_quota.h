// The processor time the control group of this process may use: a limit
// that the affinity mask does not show, so that threads which each believe
// they have a core of their own may in fact take turns on fewer.
#pragma once

#include <optional>
#include <string>

namespace tbt {

// The tightest CPU quota over the process's control groups, in processors
// (quota / period): cgroup v2's cpu.max and v1's cpu.cfs_quota_us over
// cpu.cfs_period_us, of the group /proc/self/cgroup names and of every group
// above it. None where no group sets one. The paths are parameters so that
// tests can supply their own files.
std::optional<double> CpuQuota(const std::string& ProcCgroup = "/proc/self/cgroup",
                               const std::string& CgroupRoot = "/sys/fs/cgroup");

}  // namespace tbt
