/*
 * Runs a private Xvfb for the life of one XSession and drives programs on it through command-line
 * tools started with Env(). The constructor returns only once the display number is known, since
 * the later calls depend on it. Windows pass between methods as decimal id strings: FindWindow
 * yields one, and Click, Close and Screenshot take it. Close alone skips the tools and speaks to
 * the server over its own short xcb connection.
 */
#include "xserver/x_session.h"

#include <xcb/xcb.h>

#include <csignal>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tbt::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kTools[] = {"Xvfb", "xdotool", "xclip", "xwd", "xwdtopnm", "pnmtopng"};

// Waits for one round trip to the server. The 0 lets the server create a name it does not know
// yet; a failed request gives XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

}  // namespace

std::string XSession::MissingTools() {
  std::string missing;
  for (const char* tool : kTools)
    if (!OnPath(tool)) missing += std::string(missing.empty() ? "" : ", ") + tool;
  return missing;
}

XSession::XSession() {
  // -displayfd: Xvfb picks a free display and writes its number when ready.
  server_ = std::make_unique<ChildProcess>("Xvfb", std::vector<std::string>{"-displayfd", "1", "-screen", "0",
                                                                            "1024x768x24", "-nolisten", "tcp"});
  // Its warnings share the output: the number is the line of digits alone.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (display_.empty() && std::chrono::steady_clock::now() < deadline) {
    std::istringstream lines(server_->Output());
    // A last line without its newline sets eof, so a number still being written waits for the next
    // poll: "1" out of "12" is not taken for display 1.
    for (std::string line; std::getline(lines, line) && !lines.eof();)
      if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) display_ = ":" + line;
    if (display_.empty()) std::this_thread::sleep_for(50ms);
  }
  if (display_.empty()) throw std::runtime_error("Xvfb did not start: " + server_->Output());
}

XSession::~XSession() {
  server_->Signal(SIGTERM);
  server_->Wait(10s);
}

ToolResult XSession::Tool(const std::string& Program, const std::vector<std::string>& Args,
                          std::chrono::milliseconds Timeout) const {
  return RunTool(Program, Args, Env(), Timeout);
}

std::string XSession::FindWindow(const std::string& Name, std::chrono::milliseconds Timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + Timeout;
  // The search runs before the clock is checked, so a Timeout of 0 still looks once, which
  // HasWindow relies on.
  do {
    const ToolResult r = Tool("xdotool", {"search", "--onlyvisible", "--name", "^" + Name + "$"});
    if (r.status == 0) return r.output.substr(0, r.output.find('\n'));
    std::this_thread::sleep_for(200ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return "";
}

bool XSession::HasWindow(const std::string& Name) const { return !FindWindow(Name, 0ms).empty(); }

void XSession::CloseAll(const std::string& Name) const {
  std::istringstream ids(Tool("xdotool", {"search", "--onlyvisible", "--name", "^" + Name + "$"}).output);
  // Close hands the id to std::stoul, which throws on text without a number, so only lines of
  // digits get through.
  for (std::string id; std::getline(ids, id);)
    if (!id.empty() && id.find_first_not_of("0123456789") == std::string::npos) Close(id);
}

void XSession::Click(const std::string& Window, int X, int Y) const {
  Tool("xdotool", {"mousemove", "--window", Window, std::to_string(X), std::to_string(Y), "click", "1"});
}

void XSession::Type(const std::string& Text) const { Tool("xdotool", {"type", "--delay", "20", Text}); }

void XSession::Key(const std::string& Keys) const { Tool("xdotool", {"key", Keys}); }

std::optional<std::string> XSession::Selection(std::chrono::milliseconds Timeout) const {
  const ToolResult r = Tool("xclip", {"-o", "-selection", "primary"}, Timeout);
  // Status -1 stands for no answer in time; another failure of xclip, such as a selection without
  // an owner, counts as empty text.
  if (r.status == -1) return std::nullopt;
  return r.status == 0 ? r.output : "";
}

void XSession::Close(const std::string& Window) const {
  xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
  if (xcb_connection_has_error(c) == 0) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(std::stoul(Window));
    event.type = Atom(c, "WM_PROTOCOLS");
    event.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // An empty event mask sends the event to the client that created the window. The call only
    // queues it, so the flush must come before the disconnect.
    xcb_send_event(c, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(c);
  }
  xcb_disconnect(c);
}

bool XSession::Screenshot(const std::string& Window, const std::string& Path) const {
  // Window and Path arrive as $0 and $1, so the shell does not reinterpret them. The status is
  // that of pnmtopng, the last in the pipe.
  return Tool("sh", {"-c", "xwd -silent -id \"$0\" | xwdtopnm 2>/dev/null | pnmtopng > \"$1\"", Window, Path})
             .status == 0;
}

}  // namespace tbt::testing
