// tbtbench-gui in a real X server: "Go" and the export button clicked
// through the event loop, the memo's table and the written file checked, a
// screenshot kept; and the window closed while the model's worker renders
// or waits, which must end the program cleanly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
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

// Every wait below ends well inside ctest's limit for these tests (600 s),
// so that a stall fails with a message naming its step instead of a kill.
constexpr auto kWindowTimeout = 60s;   // the program's window appears
constexpr auto kInputTimeout = 60s;    // the window takes input
constexpr auto kRunTimeout = 240s;     // a whole run, under sanitizers and load
constexpr auto kDialogTimeout = 60s;   // a dialog or box appears or goes
constexpr auto kAnswerTimeout = 10s;   // an idle program answers a selection request
// Within this a click shows its effect, or it counts as lost and is repeated.
constexpr auto kClickEffect = 3s;
constexpr int kClickAttempts = 10;

// What the memo shows until a run clears it.
constexpr const char* kMemoAtStart = "MemoRes";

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
  // there) and waits until its window is there and takes input; "" when
  // either did not happen, with the step that stalled in stalled_.
  std::string Start(const fs::path& folder) {
    gui_ = std::make_unique<ChildProcess>(TBT_GUI, std::vector<std::string>{"--seed", "1"}, x_->Env(),
                                          folder.string());
    const std::string window = x_->FindWindow(kTitle, kWindowTimeout);
    if (window.empty()) {
      stalled_ = "the window did not appear";
      return "";
    }
    // A click that comes before the window takes input is dropped: wait
    // until a click into the memo and select-all are answered with its text.
    const auto deadline = std::chrono::steady_clock::now() + kInputTimeout;
    while (ReadMemo(window) != kMemoAtStart) {
      if (std::chrono::steady_clock::now() > deadline) {
        stalled_ = "the window took no input";
        return "";
      }
      std::this_thread::sleep_for(500ms);
    }
    return window;
  }

  // The memo's whole text as the selection gives it after a click into it
  // and select-all; nothing while the program is busy on its main thread.
  std::optional<std::string> ReadMemo(const std::string& window) {
    x_->Click(window, kMemoX, kMemoY);
    x_->Key("ctrl+a");
    return x_->Selection(kAnswerTimeout);
  }

  // Clicks "Go" until a run has visibly started: the program is busy, the
  // memo no longer holds its first text, or an error box came. A click that
  // left the memo as it was is taken as lost and repeated.
  bool ClickGoUntilARunStarts(const std::string& window) {
    for (int attempt = 0; attempt < kClickAttempts; ++attempt) {
      x_->Click(window, kGoX, kGoY);
      std::this_thread::sleep_for(kClickEffect);
      const std::optional<std::string> memo = ReadMemo(window);
      if (!memo || *memo != kMemoAtStart) return true;
      // A modal error box keeps the memo's selection as it was.
      if (!x_->FindWindow(kErrorBoxTitle, kClickEffect).empty()) return true;
    }
    stalled_ = "\"Go\" started no run after " + std::to_string(kClickAttempts) + " clicks";
    return false;
  }

  // The memo's text, once it holds the finished table; "" after an error
  // box or when the run did not end in time.
  std::string TableInMemo(const std::string& window) {
    const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
    while (std::chrono::steady_clock::now() < deadline && !x_->HasWindow(kErrorBoxTitle)) {
      const std::string text = ReadMemo(window).value_or("");
      if (text.find("Total time") != std::string::npos) return text;
      std::this_thread::sleep_for(1s);
    }
    stalled_ = x_->HasWindow(kErrorBoxTitle) ? "the run ended in an error box" : "the run did not end in time";
    return "";
  }

  // Clicks the export button until the save dialog is there; "" when it
  // never came.
  std::string OpenSaveDialog(const std::string& window) {
    for (int attempt = 0; attempt < kClickAttempts; ++attempt) {
      x_->Click(window, kExportX, kExportY);
      const std::string dialog = x_->FindWindow("Save As", kClickEffect);
      if (!dialog.empty()) return dialog;
    }
    stalled_ = "the export button opened no save dialog after " + std::to_string(kClickAttempts) + " clicks";
    return "";
  }

  // Types the file name into the open save dialog and confirms it, again
  // while the dialog stays: keys typed before it takes input are dropped.
  bool AnswerSaveDialog(const fs::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + kDialogTimeout;
    do {
      x_->Key("ctrl+a");
      x_->Type(file.string());
      x_->Key("Return");
      for (int wait = 0; wait < 10 && x_->HasWindow("Save As"); ++wait) std::this_thread::sleep_for(300ms);
      if (!x_->HasWindow("Save As")) return true;
    } while (std::chrono::steady_clock::now() < deadline);
    stalled_ = "the save dialog did not take the file name";
    return false;
  }

  // Closes the window as a user does, again while it is still there: Qt
  // sometimes drops a close request that comes right after the window
  // appeared or a modal box closed.
  void CloseAndExpectCleanExit(const std::string& window) {
    std::optional<int> status;
    const auto deadline = std::chrono::steady_clock::now() + kDialogTimeout;
    while (!status && std::chrono::steady_clock::now() < deadline) {
      x_->CloseAll(kErrorBoxTitle);  // boxes of the program's name block the window
      x_->Close(window);
      status = gui_->Wait(2s);
    }
    ASSERT_TRUE(status) << "still running after the window was closed:\n" << gui_->Output();
    EXPECT_EQ(0, *status) << gui_->Output();
    EXPECT_EQ("", testing::SanitizerReport(gui_->Output()));
  }

  // What a failed step prints: the step, then the program's output.
  std::string Stalled() { return "stalled: " + stalled_ + "\n" + gui_->Output(); }

  std::unique_ptr<XSession> x_;
  std::unique_ptr<ChildProcess> gui_;
  fs::path folder_;
  std::string stalled_;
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
  ASSERT_NE("", window) << Stalled();
  ASSERT_TRUE(ClickGoUntilARunStarts(window)) << Stalled();
  const std::string table = TableInMemo(window);
  ASSERT_NE("", table) << Stalled();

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
  ASSERT_NE("", OpenSaveDialog(window)) << Stalled();
  ASSERT_TRUE(AnswerSaveDialog(frame)) << Stalled();
  const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
  while (!fs::exists(frame) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(fs::exists(frame)) << "the export wrote no file\n" << gui_->Output();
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
  ASSERT_NE("", window) << Stalled();
  CloseAndExpectCleanExit(window);
}

// "Go" while the worker renders: during the run the worker waits for the
// main thread. The game scene then fails on a missing asset, the error is
// shown and the window goes on; it is closed with the worker still busy.
TEST_F(WindowUnderX, ClosingAfterARunThatKeptTheWorkerWaitingEndsCleanly) {
  const fs::path assets = testing::LargeSpriteAssets(folder_ / "assets");
  fs::remove(assets / "light_map_green.tbt");
  const std::string window = Start(assets);
  ASSERT_NE("", window) << Stalled();
  ASSERT_TRUE(ClickGoUntilARunStarts(window)) << Stalled();
  ASSERT_NE("", x_->FindWindow(kErrorBoxTitle, kRunTimeout)) << "no error box after the run\n" << gui_->Output();
  // The modal error box holds the window's close requests back: the user
  // answers it first, then closes the window.
  const auto deadline = std::chrono::steady_clock::now() + kDialogTimeout;
  while (x_->HasWindow(kErrorBoxTitle) && std::chrono::steady_clock::now() < deadline) {
    x_->Key("Return");
    std::this_thread::sleep_for(500ms);
  }
  ASSERT_FALSE(x_->HasWindow(kErrorBoxTitle)) << "the error box did not close\n" << gui_->Output();
  CloseAndExpectCleanExit(window);
}

}  // namespace
}  // namespace tbt
