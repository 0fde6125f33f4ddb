#include "platform/cpu_quota.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace tbt {
namespace {

namespace fs = std::filesystem;

// A folder of files under the temporary folder, removed when the test ends:
// a process's /proc/self/cgroup and the cgroup file systems it names.
class Folder {
 public:
  explicit Folder(const std::map<std::string, std::string>& Files)
      : root_(fs::temp_directory_path() / ("tbt_cpu_quota_" + std::to_string(getpid()))) {
    fs::remove_all(root_);
    for (const auto& [path, text] : Files) {
      fs::create_directories((root_ / path).parent_path());
      std::ofstream(root_ / path) << text;
    }
  }
  ~Folder() { fs::remove_all(root_); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::string Path(const std::string& Relative) const { return (root_ / Relative).string(); }

 private:
  fs::path root_;
};

// The tightest limit of the group and the groups above it, in v2's cpu.max
// or v1's cfs files, wherever the system mounts them; none without one.
TEST(CpuQuota, TheTightestLimitOfTheProcessGroupsInProcessors) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    std::optional<double> quota;
  };
  const Case cases[] = {
      {"v2, the group's own", {{"cgroup", "0::/app/job\n"}, {"fs/app/job/cpu.max", "150000 100000\n"}}, 1.5},
      {"v2, a parent's lower one",
       {{"cgroup", "0::/app/job\n"}, {"fs/app/job/cpu.max", "max 100000\n"}, {"fs/app/cpu.max", "50000 100000\n"}},
       0.5},
      {"v2, none", {{"cgroup", "0::/app\n"}, {"fs/app/cpu.max", "max 100000\n"}, {"fs/cpu.max", "max 100000\n"}}, {}},
      {"v2 beside v1 (hybrid)", {{"cgroup", "1:cpu:/\n0::/box\n"}, {"fs/unified/box/cpu.max", "250000 100000\n"}}, 2.5},
      {"v1, cpu and cpuacct together",
       {{"cgroup", "5:memory:/box\n4:cpu,cpuacct:/box\n"},
        {"fs/cpu,cpuacct/box/cpu.cfs_quota_us", "200000\n"},
        {"fs/cpu,cpuacct/box/cpu.cfs_period_us", "100000\n"}},
       2.0},
      {"v1, none",
       {{"cgroup", "4:cpu:/\n"}, {"fs/cpu/cpu.cfs_quota_us", "-1\n"}, {"fs/cpu/cpu.cfs_period_us", "100000\n"}},
       {}},
      {"a group mounted as the root", {{"cgroup", "0::/docker/abc\n"}, {"fs/cpu.max", "100000 100000\n"}}, 1.0},
      {"no cgroup file systems", {{"cgroup", "0::/\n"}}, {}},
      {"no /proc/self/cgroup", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Folder folder(c.files);
    EXPECT_EQ(c.quota, CpuQuota(folder.Path("cgroup"), folder.Path("fs")));
  }
}

}  // namespace
}  // namespace tbt
