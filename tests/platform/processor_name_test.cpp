#include "platform/processor_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tbt {
namespace {

TEST(ProcessorName, FirstModelNameOfCpuinfoOrEmpty) {
  const auto path = (std::filesystem::temp_directory_path() / "tbt_cpuinfo").string();
  {
    std::ofstream f(path);
    f << "processor\t: 0\nvendor_id\t: X\nmodel name\t: First  CPU @ 2GHz\nprocessor\t: 1\n"
      << "model name\t: Second\n";
  }
  EXPECT_EQ(" First  CPU @ 2GHz", ReadProcessorName(path));
  {
    std::ofstream f(path);
    f << "processor\t: 0\nHardware\t: none\n";
  }
  EXPECT_EQ("", ReadProcessorName(path));
  std::filesystem::remove(path);
  EXPECT_EQ("", ReadProcessorName(path));
}

}  // namespace
}  // namespace tbt
