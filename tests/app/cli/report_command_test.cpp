/*
 * Checks that failing to read the chart library raises an error telling the user which path was
 * tried and which package to install.
 */
#include "app/cli/report_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/errors.h"

namespace tbt {
namespace {

TEST(ReportCommand, AMissingChartLibraryNamesTheFileAndItsPackage) {
  // The folder does not exist either, so opening the file fails.
  const std::string missing = (std::filesystem::temp_directory_path() / "tbt-no-such-dir/chart.min.js").string();
  try {
    ReadChartLibrary(missing);
    ADD_FAILURE() << "read a missing file";
  } catch (const Exception& e) {
    const std::string message = e.what();
    EXPECT_NE(std::string::npos, message.find("libjs-chart.js")) << message;
    EXPECT_NE(std::string::npos, message.find(missing)) << message;
  }
}

}  // namespace
}  // namespace tbt
