#include "platform/machine_facts.h"

#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>
#if defined(__x86_64__)
#include <x86intrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/errors.h"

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

bool HasInvariantTsc(const std::string& cpuinfoPath) {
  std::ifstream in(cpuinfoPath);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("flags", 0) != 0) continue;
    std::istringstream words(ValueAfterColon(line));
    bool constant = false, nonstop = false;
    for (std::string word; words >> word;) {
      constant = constant || word == "constant_tsc";
      nonstop = nonstop || word == "nonstop_tsc";
    }
    return constant && nonstop;  // the first processor speaks for all
  }
  return false;
}

std::optional<uint64_t> TimeStampCounter() {
#if defined(__x86_64__)
  return __rdtsc();
#else
  return std::nullopt;
#endif
}

void PinToProcessor(int32_t cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (cpu < 0 || cpu >= CPU_SETSIZE) throw Exception("No such processor: " + std::to_string(cpu));
  CPU_SET(cpu, &set);
  if (sched_setaffinity(0, sizeof set, &set) != 0)
    throw Exception("Cannot run on processor " + std::to_string(cpu) + ". " + std::strerror(errno));
}

}  // namespace tbt
