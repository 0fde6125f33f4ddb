#include "platform/machine_facts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/errors.h"

namespace tbt {
namespace {

// Writes a file of the given text under the temporary folder and removes it
// when the test ends. The name holds the process id: ctest runs the cases in
// processes of their own at once, and each counts from 1.
class TextFile {
 public:
  explicit TextFile(const std::string& text)
      : path_((std::filesystem::temp_directory_path() /
               ("tbt_machine_facts_" + std::to_string(getpid()) + "_" + std::to_string(++count_)))
                  .string()) {
    std::ofstream(path_) << text;
  }
  ~TextFile() { std::filesystem::remove(path_); }
  const std::string& Path() const { return path_; }

 private:
  static inline int count_ = 0;
  std::string path_;
};

TEST(MachineFacts, LoadAverageIsTheFirstFieldOrNone) {
  EXPECT_DOUBLE_EQ(2.5, LoadAverage(TextFile("2.50 1.00 0.75 3/120 4242\n").Path()).value_or(-1));
  EXPECT_FALSE(LoadAverage(TextFile("busy\n").Path()));
  EXPECT_FALSE(LoadAverage("/nonexistent/loadavg"));
}

TEST(MachineFacts, ProcessorMhzIsTheHighestOfAllProcessorsOrNone) {
  EXPECT_DOUBLE_EQ(3400.5, ProcessorMhz(TextFile("processor\t: 0\ncpu MHz\t\t: 1200.000\nprocessor\t: 1\n"
                                                 "cpu MHz\t\t: 3400.500\nprocessor\t: 2\ncpu MHz\t\t: 2000.0\n")
                                            .Path())
                                .value_or(-1));
  EXPECT_FALSE(ProcessorMhz(TextFile("processor\t: 0\nmodel name\t: X\n").Path(), "/nonexistent/cpu"));
  EXPECT_FALSE(ProcessorMhz("/nonexistent/cpuinfo", "/nonexistent/cpu"));
}

// 64-bit ARM's cpuinfo has no clock: the highest processor's cpufreq then
// (kHz); cpufreq's own folder is no processor.
TEST(MachineFacts, ProcessorMhzFromCpufreqWhereCpuinfoHasNone) {
  const std::string data = TBT_TEST_DATA_DIR "aarch64/";
  EXPECT_DOUBLE_EQ(1500, ProcessorMhz(data + "cpuinfo_cortex_a72", data + "cpu").value_or(-1));
  EXPECT_DOUBLE_EQ(3400.5, ProcessorMhz(TextFile("cpu MHz\t\t: 3400.500\n").Path(), data + "cpu").value_or(-1));
}

// Where the C library knows no cache sizes (64-bit ARM), Linux's sysfs.
TEST(MachineFacts, CachesFromSysfsByLevelAndType) {
  const std::vector<CacheSize> caches = CacheSizesFromSysfs(TBT_TEST_DATA_DIR "aarch64/cpu/cpu0/cache");
  ASSERT_EQ(3u, caches.size());
  const CacheSize want[] = {{1, "data", 32 * 1024}, {1, "instruction", 48 * 1024}, {2, "unified", 1024 * 1024}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(want[i].Level, caches[i].Level) << i;
    EXPECT_EQ(want[i].Type, caches[i].Type) << i;
    EXPECT_EQ(want[i].Bytes, caches[i].Bytes) << i;
  }
  EXPECT_TRUE(CacheSizesFromSysfs("/nonexistent/cache").empty());
}

TEST(MachineFacts, AnInvariantTscNeedsBothFlagsOnWholeWords) {
  const auto invariant = [](const std::string& flags) {
    return HasInvariantTsc(TextFile("processor\t: 0\nflags\t\t: " + flags + "\n").Path());
  };
  EXPECT_TRUE(invariant("fpu tsc constant_tsc rep_good nonstop_tsc cpuid"));
  EXPECT_FALSE(invariant("fpu tsc constant_tsc rep_good"));
  EXPECT_FALSE(invariant("fpu tsc nonstop_tsc"));
  EXPECT_FALSE(invariant("constant_tsc_x nonstop_tsc"));
  EXPECT_FALSE(HasInvariantTsc(TextFile("processor\t: 0\nmodel name\t: X\n").Path()));
  EXPECT_FALSE(HasInvariantTsc("/nonexistent/cpuinfo"));
}

TEST(MachineFacts, PinningToAProcessorThatDoesNotExistRaises) {
  EXPECT_THROW(PinToProcessor(-1), Exception);
  EXPECT_THROW(PinToProcessor(1 << 20), Exception);
}

TEST(MachineFacts, OperatingSystemAddsTheDistributionsPrettyName) {
  const std::string withName = OperatingSystem(TextFile("NAME=x\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n").Path());
  EXPECT_EQ(0u, withName.find("Linux "));
  EXPECT_NE(std::string::npos, withName.find(" (Debian GNU/Linux 12 (bookworm))"));
  const std::string without = OperatingSystem("/nonexistent/os-release");
  EXPECT_EQ(withName.substr(0, without.size()), without);
}

}  // namespace
}  // namespace tbt
