// tbtbench-gui in a real X server: "Go" and the export button clicked
// through the event loop, the memo's table and the written file checked, a
// screenshot kept; and the window closed while the model's worker renders
// or waits, which must end the program cleanly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "faults/large_sprite_assets.h"
#include "faults/sanitizer_report.h"
#include "platform/bitmap.h"
#include "support/child_process.h"
#include "xserver/x_session.h"

namespace tbt {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::XSession;

constexpr const char* kTitle = "Bench TBT";
// The error box's title: the program's name.
constexpr const char* kErrorBoxTitle = "tbtbench-gui";
// Centres of the buttons in the window's coordinates.
constexpr int kGoX = 541, kGoY = 292, kExportX = 88, kExportY = 292, kMemoX = 200, kMemoY = 100;

class WindowUnderX : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = XSession::MissingTools();
    if (!missing.empty()) GTEST_SKIP() << "missing: " << missing;
    x_ = std::make_unique<XSession>();
    folder_ = fs::temp_directory_path() / ("tbt_window_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    gui_.reset();
    x_.reset();
    if (!folder_.empty()) fs::remove_all(folder_);
  }

  // Starts the program in Folder (where it finds its assets when they are
  // there) and waits for its window.
  std::string Start(const fs::path& folder) {
    gui_ = std::make_unique<ChildProcess>(TBT_GUI, std::vector<std::string>{"--seed", "1"}, x_->Env(),
                                          folder.string());
    return x_->FindWindow(kTitle, 60s);
  }

  // The memo's text, once it holds the finished table.
  std::string TableInMemo(const std::string& window) {
    const auto deadline = std::chrono::steady_clock::now() + 600s;
    while (std::chrono::steady_clock::now() < deadline && !x_->HasWindow(kErrorBoxTitle)) {
      x_->Click(window, kMemoX, kMemoY);
      x_->Key("ctrl+a");
      const std::string text = x_->Selection();
      if (text.find("Total time") != std::string::npos) return text;
      std::this_thread::sleep_for(1s);
    }
    return "";
  }

  // Closes the window as a user does, again while it is still there: Qt
  // sometimes drops a close request that comes right after the window
  // appeared or a modal box closed.
  void CloseAndExpectCleanExit(const std::string& window) {
    std::optional<int> status;
    for (int attempt = 0; attempt < 60 && !status; ++attempt) {
      x_->CloseAll(kErrorBoxTitle);  // boxes of the program's name block the window
      x_->Close(window);
      status = gui_->Wait(2s);
    }
    ASSERT_TRUE(status) << "still running after the window was closed:\n" << gui_->Output();
    EXPECT_EQ(0, *status) << gui_->Output();
    EXPECT_EQ("", testing::SanitizerReport(gui_->Output()));
  }

  std::unique_ptr<XSession> x_;
  std::unique_ptr<ChildProcess> gui_;
  fs::path folder_;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(WindowUnderX, GoShowsTheTableAndTheExportWritesTheFrame) {
  const std::string window = Start(fs::path(TBT_GUI).parent_path());
  ASSERT_NE("", window) << gui_->Output();
  x_->Click(window, kGoX, kGoY);
  const std::string table = TableInMemo(window);
  ASSERT_NE("", table) << "no table; an error box: " << x_->HasWindow(kErrorBoxTitle) << "\n" << gui_->Output();

  // The whole table, every line framed and of one length.
  const std::vector<std::string> lines = Lines(table);
  EXPECT_EQ(32u, lines.size()) << table;
  for (const std::string& line : lines) {
    EXPECT_EQ(lines.front().size(), line.size()) << line;
    EXPECT_EQ('|', line.front()) << line;
  }
  for (const char* title : {"Test 1: noise, 256x256", "Test 2: noise, 512x512", "Test 3: noise, 1600x1200",
                            "Test 4: Game, 640*480", "| Total time: "})
    EXPECT_EQ(1u, Count(table, title)) << title;
  for (const char* routine : {"| Draw (transparent color) ", "| Draw alpha  ", "| Draw alpha (MMX) ",
                              "| Draw alpha (+alpha_range) "})
    EXPECT_EQ(3u, Count(table, routine)) << routine;
  EXPECT_EQ(1u, Count(table, "| Game scene "));

  const fs::path shots = fs::path(TBT_BUILD_DIR) / "screenshots";
  fs::create_directories(shots);
  EXPECT_TRUE(x_->Screenshot(window, (shots / "tbtbench-gui-after-run.png").string()));

  // The export: the button, then the save dialog answered by typing a name.
  const fs::path frame = folder_ / "frame.bmp";
  x_->Click(window, kExportX, kExportY);
  ASSERT_NE("", x_->FindWindow("Save As", 60s)) << gui_->Output();
  x_->Type(frame.string());
  x_->Key("Return");
  const auto deadline = std::chrono::steady_clock::now() + 300s;
  while (!fs::exists(frame) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(fs::exists(frame)) << gui_->Output();
  std::this_thread::sleep_for(500ms);  // renamed into place whole; let the program settle
  TBitmap written;
  written.LoadFromFile(frame.string());
  EXPECT_EQ(640, written.Width());
  EXPECT_EQ(480, written.Height());
  EXPECT_EQ(32, written.BitsPerPixel());

  CloseAndExpectCleanExit(window);
}

// The window closed at once, while the worker renders a large model.
TEST_F(WindowUnderX, ClosingWhileTheWorkerRendersEndsCleanly) {
  const std::string window = Start(testing::LargeSpriteAssets(folder_ / "assets"));
  ASSERT_NE("", window) << gui_->Output();
  CloseAndExpectCleanExit(window);
}

// "Go" while the worker renders: during the run the worker waits for the
// main thread. The game scene then fails on a missing asset, the error is
// shown and the window goes on; it is closed with the worker still busy.
TEST_F(WindowUnderX, ClosingAfterARunThatKeptTheWorkerWaitingEndsCleanly) {
  const fs::path assets = testing::LargeSpriteAssets(folder_ / "assets");
  fs::remove(assets / "light_map_green.tbt");
  const std::string window = Start(assets);
  ASSERT_NE("", window) << gui_->Output();
  x_->Click(window, kGoX, kGoY);
  const std::string box = x_->FindWindow(kErrorBoxTitle, 600s);
  ASSERT_NE("", box) << gui_->Output();
  // The modal error box holds the window's close requests back: the user
  // answers it first, then closes the window.
  while (x_->HasWindow(kErrorBoxTitle)) {
    x_->Key("Return");
    std::this_thread::sleep_for(500ms);
  }
  CloseAndExpectCleanExit(window);
}

}  // namespace
}  // namespace tbt
