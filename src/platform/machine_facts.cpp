/*
 * Gathers machine details from the C library, the kernel's text files and the processor itself.
 * Cache sizes and clock speed each have a first source and a sysfs fallback, which is consulted
 * only when the first yields nothing. The file readers treat a missing or unreadable file as one
 * without data, so absence shows up as an empty string, list or optional, or as false. Only
 * pinning raises an exception. No state is kept between calls, so each call reads its sources
 * afresh.
 */
#include "platform/machine_facts.h"

#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>
#if defined(__x86_64__)
#include <x86intrin.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/errors.h"

namespace tbt {
namespace {

// The value after the first ':' of a "name : value" line.
std::string ValueAfterColon(const std::string& line) {
  // A line without a colon gives an empty string. The blank after the colon stays in the value;
  // callers extract from it with a stream, which skips it.
  const auto colon = line.find(':');
  return colon == std::string::npos ? std::string() : line.substr(colon + 1);
}

// The first word of a small file, empty when it cannot be read.
std::string FirstWord(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string word;
  in >> word;
  return word;
}

// The highest cpu*/cpufreq/scaling_cur_freq (kHz) in MHz.
std::optional<double> CpufreqMhz(const std::string& cpuFolder) {
  std::optional<double> highest;
  // With an error code, a folder that cannot be opened gives an empty iteration instead of an
  // exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(cpuFolder, error)) {
    const std::string name = entry.path().filename().string();
    // The digit test keeps cpu0 or cpu12 and drops siblings such as cpufreq and cpuidle, which
    // share the prefix.
    if (name.size() < 4 || name.rfind("cpu", 0) != 0 || !std::isdigit(static_cast<unsigned char>(name[3]))) continue;
    std::istringstream value(FirstWord(entry.path() / "cpufreq" / "scaling_cur_freq"));
    double khz = 0;
    // A processor without the file gives an empty word, so the extraction fails and it is passed
    // over. A reading of 2400000 kHz counts as 2400 MHz.
    if (value >> khz && khz > 0) highest = std::max(highest.value_or(0), khz / 1000);
  }
  return highest;
}

}  // namespace

// hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
int32_t ProcessorCount() { return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency())); }

std::vector<CacheSize> CacheSizes(const std::string& cacheFolder) {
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
    // sysconf answers 0 or -1 for a cache it cannot describe; both are left out, and if all are,
    // the list stays empty and the sysfs folder is read.
    if (bytes > 0) caches.push_back({k.level, k.type, bytes});
  }
  if (caches.empty()) caches = CacheSizesFromSysfs(cacheFolder);
  return caches;
}

// Types are written "Data", "Instruction", "Unified"; sizes "32K".
std::vector<CacheSize> CacheSizesFromSysfs(const std::string& cacheFolder) {
  std::vector<CacheSize> caches;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(cacheFolder, error)) {
    if (entry.path().filename().string().rfind("index", 0) != 0) continue;
    std::string type = FirstWord(entry.path() / "type");
    // Lower case makes the types match the spelling CacheSizes uses in its own table.
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    std::istringstream size(FirstWord(entry.path() / "size"));
    int32_t level = 0;
    int64_t bytes = 0;
    char unit = 0;
    // Extracting the number stops at the unit letter, which stays in the stream for the next step.
    // An entry lacking a level or a positive size is dropped.
    if (!(std::istringstream(FirstWord(entry.path() / "level")) >> level) || !(size >> bytes) || bytes <= 0) continue;
    // "32K" becomes 32 << 10 = 32768; a size with no unit, or another letter, stays a plain byte
    // count.
    if (size >> unit) bytes <<= unit == 'K' ? 10 : unit == 'M' ? 20 : unit == 'G' ? 30 : 0;
    caches.push_back({level, type, bytes});
  }
  // Directory order is unspecified, so sorting makes the result repeatable; at level 1, "data"
  // comes before "instruction", as in the sysconf table.
  std::sort(caches.begin(), caches.end(), [](const CacheSize& a, const CacheSize& b) {
    return a.Level != b.Level ? a.Level < b.Level : a.Type < b.Type;
  });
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
    // 12 is the length of "PRETTY_NAME=". Quotes are removed only as a pair, and the size test
    // keeps a lone quote from counting as both ends.
    std::string pretty = line.substr(12);
    if (pretty.size() >= 2 && pretty.front() == '"' && pretty.back() == '"') pretty = pretty.substr(1, pretty.size() - 2);
    // The brackets appear only when uname supplied a name; otherwise the distribution's name
    // stands alone.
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

std::optional<double> ProcessorMhz(const std::string& cpuinfoPath, const std::string& cpuFolder) {
  std::ifstream in(cpuinfoPath);
  std::optional<double> highest;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("cpu MHz", 0) != 0) continue;
    std::istringstream value(ValueAfterColon(line));
    double mhz = 0;
    // Each processor has its own line, so the maximum is carried across them; zero or unparsable
    // values leave it unset, which lets the sysfs fallback run.
    if (value >> mhz && mhz > 0) highest = std::max(highest.value_or(0), mhz);
  }
  return highest ? highest : CpufreqMhz(cpuFolder);
}

bool HasInvariantTsc(const std::string& cpuinfoPath) {
  std::ifstream in(cpuinfoPath);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("flags", 0) != 0) continue;
    std::istringstream words(ValueAfterColon(line));
    bool constant = false, nonstop = false;
    // Whole words are compared, so a flag that merely contains one of these names does not count.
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
  // The range is checked before CPU_SET, since the set has room only for numbers below
  // CPU_SETSIZE.
  if (cpu < 0 || cpu >= CPU_SETSIZE) throw Exception("No such processor: " + std::to_string(cpu));
  CPU_SET(cpu, &set);
  if (sched_setaffinity(0, sizeof set, &set) != 0)
    throw Exception("Cannot run on processor " + std::to_string(cpu) + ". " + std::strerror(errno));
}

}  // namespace tbt
