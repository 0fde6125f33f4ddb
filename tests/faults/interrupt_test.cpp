// Ctrl-C (SIGINT), SIGTERM or SIGHUP ends tbtbench cleanly, whether its model
// worker is rendering or the run is measuring: no hang, status 128 + the
// signal, and nothing from a sanitizer. A second signal ends it at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "faults/large_sprite_assets.h"
#include "faults/sanitizer_report.h"
#include "support/child_process.h"

namespace tbt {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ChildProcess;

class CommandLineInterrupt : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = fs::temp_directory_path() / ("tbt_interrupt_" + std::to_string(::getpid()));
    testing::LargeSpriteAssets(folder_);
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }

  static void ExpectCleanEnd(ChildProcess& cli, int signal) {
    const std::optional<int> status = cli.Wait(120s);
    ASSERT_TRUE(status) << "still running long after the signal:\n" << cli.Output();
    EXPECT_EQ(128 + signal, *status) << cli.Output();
    EXPECT_NE(std::string::npos, cli.Output().find("Interrupted")) << cli.Output();
    EXPECT_EQ("", testing::SanitizerReport(cli.Output()));
  }

  static fs::path folder_;
};

fs::path CommandLineInterrupt::folder_;

TEST_F(CommandLineInterrupt, WhileTheWorkerRendersTheModel) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const auto command = testing::BuiltProgram(TBT_CLI, {"--progress", "--seed", "1", "--assets", folder_.string()});
    ChildProcess cli(command.Program, command.Args);
    ASSERT_TRUE(cli.WaitForOutput("Loading the sprite model: ", 120s)) << cli.Output();
    cli.Signal(signal);
    ExpectCleanEnd(cli, signal);
    EXPECT_EQ(std::string::npos, cli.Output().find("Loading the sprite model: 100%")) << "interrupted too late";
    // One clear message: the interruption, not an incomplete model as well.
    EXPECT_EQ(std::string::npos, cli.Output().find("incomplete")) << cli.Output();
  }
}

TEST_F(CommandLineInterrupt, WhileTheRunMeasures) {
  const auto command = testing::BuiltProgram(TBT_CLI, {"--progress", "--seed", "1", "--assets", TBT_TEST_ASSET_DIR});
  ChildProcess cli(command.Program, command.Args);
  ASSERT_TRUE(cli.WaitForOutput("Test 1:", 120s)) << cli.Output();
  cli.Signal(SIGINT);
  ExpectCleanEnd(cli, SIGINT);
  EXPECT_EQ(std::string::npos, cli.Output().find("Total time")) << "the run was not stopped";
}

// Results written to a named pipe that nobody reads block in the write; the
// first Ctrl-C cannot stop it there, the second ends the process at once.
TEST_F(CommandLineInterrupt, ASecondSignalEndsABlockedWrite) {
  const fs::path pipe = folder_ / "nobody-reads";
  ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
  const auto command = testing::BuiltProgram(TBT_CLI, {"--input", TBT_SAVED_RESULT, "-o", pipe.string()});
  ChildProcess cli(command.Program, command.Args);
  std::this_thread::sleep_for(500ms);
  cli.Signal(SIGINT);
  std::this_thread::sleep_for(200ms);
  cli.Signal(SIGINT);
  const std::optional<int> status = cli.Wait(10s);
  ASSERT_TRUE(status) << "still blocked after two signals:\n" << cli.Output();
  EXPECT_EQ(128 + SIGINT, *status) << cli.Output();
  fs::remove(pipe);
}

}  // namespace
}  // namespace tbt
