#include "app/cli/run_context.h"

#include <unistd.h>

#include <chrono>
#include <climits>
#include <ctime>

#include "app/cli/git_commit.h"
#include "app/core/cpu_name.h"
#include "app/core/printable_text.h"
#include "pixel/simd_target.h"

namespace tbt {
namespace {

std::string Compiler() {
#if defined(__clang__)
  return "clang " __clang_version__;
#elif defined(__GNUC__)
  return "g++ " __VERSION__;
#else
  return "unknown";
#endif
}

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Made safe to print when it is read: any user who may set the host name
// could otherwise put terminal controls into every table and history.
std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  return gethostname(name, sizeof name - 1) == 0 ? PrintableText(name) : "";
}

}  // namespace

RunContext GatherContext(const std::string& AssetFolder, uint64_t Seed, int32_t Repeat) {
  RunContext c;
  c.Version = TBT_VERSION;
  c.BuildType = TBT_BUILD_TYPE;
  c.Compiler = Compiler();
  if (*GitCommit() != '\0') c.GitCommit = GitCommit();
  c.InstructionSets = AvailableTargets();
  c.Host = HostName();
  c.Processor = ReadCpuName();  // whole: the table's copy is cut to 54 characters
  SqueezeSpaces(c.Processor);
  c.Cores = ProcessorCount();
  c.Caches = CacheSizes();
  c.OperatingSystem = OperatingSystem();
  c.Date = UtcNow();
  c.Seed = Seed;
  c.Assets = AssetChecksums(AssetFolder);
  c.Repeat = Repeat;
  c.LoadAverage = LoadAverage();
  return c;
}

uint64_t SeedFromClock() { return static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()); }

}  // namespace tbt
