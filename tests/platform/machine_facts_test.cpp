#include "platform/machine_facts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/errors.h"

namespace tbt {
namespace {

// Writes a file of the given text under the temporary folder and removes it
// when the test ends.
class TextFile {
 public:
  explicit TextFile(const std::string& text)
      : path_((std::filesystem::temp_directory_path() / ("tbt_machine_facts_" + std::to_string(++count_))).string()) {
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
  EXPECT_FALSE(ProcessorMhz(TextFile("processor\t: 0\nmodel name\t: X\n").Path()));
  EXPECT_FALSE(ProcessorMhz("/nonexistent/cpuinfo"));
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
