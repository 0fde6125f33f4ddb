// A program started by a test: its output (standard output and error
// together) collected as it comes, signals sent to it, its end awaited with
// a time limit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tbt::testing {

class ChildProcess {
 public:
  // Starts Program (a path, or a name looked up in PATH) with Args; Env
  // entries ("NAME=value") are added to this process's environment, and
  // Folder, when given, is its working directory.
  ChildProcess(const std::string& Program, const std::vector<std::string>& Args,
               const std::vector<std::string>& Env = {}, const std::string& Folder = {});
  // A child still running is killed.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits until Text has appeared in the output; false when the time ran
  // out or the output ended without it.
  bool WaitForOutput(const std::string& Text, std::chrono::milliseconds Timeout);
  std::string Output();
  void Signal(int Number);
  // The exit status, or 128 + the signal that ended it; nothing when it is
  // still running after Timeout.
  std::optional<int> Wait(std::chrono::milliseconds Timeout);
  pid_t Pid() const { return pid_; }

 private:
  void Collect(int fd);

  pid_t pid_ = -1;
  std::optional<int> status_;
  std::mutex mutex_;
  std::condition_variable grown_;
  std::string output_;
  bool outputEnded_ = false;
  std::thread reader_;
};

// Runs a program to its end (at most Timeout) and returns its status and
// output; status -1 when it had to be killed.
struct ToolResult {
  int status = -1;
  std::string output;
};
ToolResult RunTool(const std::string& Program, const std::vector<std::string>& Args,
                   const std::vector<std::string>& Env = {},
                   std::chrono::milliseconds Timeout = std::chrono::seconds(30));

// A program of this build with its arguments, as the command that runs it:
// under the cross build's emulator when there is one.
struct Command {
  std::string Program;
  std::vector<std::string> Args;
};
Command BuiltProgram(const std::string& Path, const std::vector<std::string>& Args);

// Whether Program is found in PATH.
bool OnPath(const std::string& Program);

}  // namespace tbt::testing
