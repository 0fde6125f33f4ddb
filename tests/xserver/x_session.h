// A real X server (Xvfb) for the tests of tbtbench-gui, and what a user does
// there: find a window, click, type, select, close it. Clicks and keys go
// through the X server (xdotool's XTEST), so the program gets them from its
// real event loop.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace tbt::testing {

class XSession {
 public:
  // The programs needed; a test without all of them is skipped.
  static std::string MissingTools();

  XSession();  // starts Xvfb on a free display
  ~XSession();

  // DISPLAY=... for the programs started on it.
  std::vector<std::string> Env() const { return {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"}; }
  // The first window named exactly Name, waiting for it; "" when none came.
  std::string FindWindow(const std::string& Name, std::chrono::milliseconds Timeout) const;
  bool HasWindow(const std::string& Name) const;
  // Closes every visible window named exactly Name.
  void CloseAll(const std::string& Name) const;
  // Moves the pointer to (X, Y) of the window and presses button 1.
  void Click(const std::string& Window, int X, int Y) const;
  void Type(const std::string& Text) const;
  void Key(const std::string& Keys) const;
  // The PRIMARY selection's text; nothing when its owner did not answer
  // within Timeout (a program busy on its main thread answers late).
  std::optional<std::string> Selection(std::chrono::milliseconds Timeout) const;
  // What the window manager's close button does: WM_DELETE_WINDOW.
  void Close(const std::string& Window) const;
  // Writes the window's picture to a PNG file; false when that failed.
  bool Screenshot(const std::string& Window, const std::string& Path) const;

 private:
  ToolResult Tool(const std::string& Program, const std::vector<std::string>& Args,
                  std::chrono::milliseconds Timeout = std::chrono::seconds(30)) const;

  std::unique_ptr<ChildProcess> server_;
  std::string display_;
};

}  // namespace tbt::testing
