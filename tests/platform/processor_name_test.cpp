/*
 * Checks how a processor's name is chosen from a cpuinfo text, with a device tree model as a
 * second source. Files are passed in by path, so the results do not depend on the machine running
 * the tests. When no source gives a name, the result is empty.
 */
#include "platform/processor_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/arm_core_name.h"

namespace tbt {
namespace {

TEST(ProcessorName, FirstModelNameOfCpuinfoOrEmpty) {
  const auto path = (std::filesystem::temp_directory_path() / "tbt_cpuinfo").string();
  {
    std::ofstream f(path);
    f << "processor\t: 0\nvendor_id\t: X\nmodel name\t: First  CPU @ 2GHz\nprocessor\t: 1\n"
      << "model name\t: Second\n";
  }
  // The text after the colon comes back untouched, with its leading space and double space.
  EXPECT_EQ(" First  CPU @ 2GHz", ReadProcessorName(path));
  {
    std::ofstream f(path);
    f << "processor\t: 0\nHardware\t: none\n";
  }
  // The missing model path keeps the running machine's own device tree from supplying a name.
  EXPECT_EQ("", ReadProcessorName(path, "/nonexistent/model"));
  std::filesystem::remove(path);
  EXPECT_EQ("", ReadProcessorName(path, "/nonexistent/model"));
}

// 64-bit ARM's cpuinfo names no model: the first processor's implementer
// and part tell the core, else the device tree's model, else the numbers.
TEST(ProcessorName, ArmCoreFromImplementerAndPartElseDeviceTreeModel) {
  const std::string data = TBT_TEST_DATA_DIR "aarch64/";
  const std::string model = data + "device_tree_model", noModel = "/nonexistent/model";
  struct Case {
    std::string cpuinfo, model, name;
  };
  const Case cases[] = {
      {"cpuinfo_cortex_a72", model, "ARM Cortex-A72"},
      {"cpuinfo_big_little", noModel, "ARM Cortex-A55"},
      {"cpuinfo_unknown_part", model, "Raspberry Pi 4 Model B Rev 1.4"},
      {"cpuinfo_unknown_part", noModel, "ARM part 0xfff"},
      {"no_cpuinfo", model, "Raspberry Pi 4 Model B Rev 1.4"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.name, ReadProcessorName(data + c.cpuinfo, c.model)) << c.cpuinfo;
  EXPECT_EQ("Apple M1", ArmCoreName(0x61, 0x023));
  // An unknown implementer yields both numbers, whereas a known one with an unknown part keeps its
  // name, as in "ARM part 0xfff".
  EXPECT_EQ("implementer 0x7f part 0x001", ArmCoreName(0x7f, 0x001));
}

}  // namespace
}  // namespace tbt
