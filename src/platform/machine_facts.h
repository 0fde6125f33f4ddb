// What a benchmark result should say about the machine it was measured on,
// and what tells that the machine was not quiet while measuring. Paths are
// parameters so that tests can supply their own files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tbt {

struct CacheSize {
  int32_t Level = 0;
  std::string Type;  // "data", "instruction" or "unified"
  int64_t Bytes = 0;
};

// Logical processors the program may run on; at least 1.
int32_t ProcessorCount();
// The processor's caches as the C library knows them (x86); where it knows
// none (64-bit ARM), as Linux describes the first processor's in the given
// sysfs folder. The ones neither knows are left out.
std::vector<CacheSize> CacheSizes(const std::string& cacheFolder = "/sys/devices/system/cpu/cpu0/cache");
// The caches of a sysfs cache folder (index*/level, type and size), by level
// and type.
std::vector<CacheSize> CacheSizesFromSysfs(const std::string& cacheFolder);
// The system's name, release and machine, then the distribution's pretty
// name from os-release when there is one, e.g. "Linux 6.1.0 x86_64 (Debian
// GNU/Linux 12 (bookworm))".
std::string OperatingSystem(const std::string& osReleasePath = "/etc/os-release");
// The load average over the last minute; none when it cannot be read.
std::optional<double> LoadAverage(const std::string& loadavgPath = "/proc/loadavg");
// The highest current clock of any processor, in MHz, from the "cpu MHz"
// lines of cpuinfo, or where it has none (64-bit ARM) from the processors'
// cpufreq/scaling_cur_freq files under cpuFolder; none where the system
// shows neither.
std::optional<double> ProcessorMhz(const std::string& cpuinfoPath = "/proc/cpuinfo",
                                   const std::string& cpuFolder = "/sys/devices/system/cpu");
// Whether the processor's time-stamp counter runs at one constant rate in
// every power state: the "constant_tsc" and "nonstop_tsc" flags of cpuinfo.
bool HasInvariantTsc(const std::string& cpuinfoPath = "/proc/cpuinfo");
// The time-stamp counter's reading; none where the processor has none
// that a program can read (only x86-64 is read here).
std::optional<uint64_t> TimeStampCounter();
// Runs the calling thread, and the threads it starts afterwards, on the one
// processor only; raises an Exception with the system's reason when it
// cannot.
void PinToProcessor(int32_t cpu);

}  // namespace tbt
