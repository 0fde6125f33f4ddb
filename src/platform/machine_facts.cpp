#include "platform/machine_facts.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

namespace tbt {
namespace {

// The value after the first ':' of a "name : value" line.
std::string ValueAfterColon(const std::string& line) {
  const auto colon = line.find(':');
  return colon == std::string::npos ? std::string() : line.substr(colon + 1);
}

}  // namespace

int32_t ProcessorCount() { return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency())); }

std::vector<CacheSize> CacheSizes() {
  struct Known {
    int level;
    const char* type;
    int name;
  };
  static const Known kKnown[] = {{1, "data", _SC_LEVEL1_DCACHE_SIZE},
                                 {1, "instruction", _SC_LEVEL1_ICACHE_SIZE},
                                 {2, "unified", _SC_LEVEL2_CACHE_SIZE},
                                 {3, "unified", _SC_LEVEL3_CACHE_SIZE},
                                 {4, "unified", _SC_LEVEL4_CACHE_SIZE}};
  std::vector<CacheSize> caches;
  for (const Known& k : kKnown) {
    const long bytes = ::sysconf(k.name);
    if (bytes > 0) caches.push_back({k.level, k.type, bytes});
  }
  return caches;
}

std::string OperatingSystem(const std::string& osReleasePath) {
  std::string name;
  struct utsname u {};
  if (::uname(&u) == 0) name = std::string(u.sysname) + " " + u.release + " " + u.machine;
  std::ifstream in(osReleasePath);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    std::string pretty = line.substr(12);
    if (pretty.size() >= 2 && pretty.front() == '"' && pretty.back() == '"') pretty = pretty.substr(1, pretty.size() - 2);
    if (!pretty.empty()) name += (name.empty() ? "" : " (") + pretty + (name.empty() ? "" : ")");
    break;
  }
  return name;
}

std::optional<double> LoadAverage(const std::string& loadavgPath) {
  std::ifstream in(loadavgPath);
  double load = 0;
  if (in >> load) return load;
  return std::nullopt;
}

std::optional<double> ProcessorMhz(const std::string& cpuinfoPath) {
  std::ifstream in(cpuinfoPath);
  std::optional<double> highest;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("cpu MHz", 0) != 0) continue;
    std::istringstream value(ValueAfterColon(line));
    double mhz = 0;
    if (value >> mhz && mhz > 0) highest = std::max(highest.value_or(0), mhz);
  }
  return highest;
}

}  // namespace tbt
