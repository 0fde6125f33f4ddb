/*
 * Starts a program in a forked child, gathers its standard output and error through one pipe, and
 * reports how it ended. The constructor forks and starts a reader thread that runs Collect until
 * the pipe ends. output_ and outputEnded_ are shared with that thread and guarded by mutex_, while
 * grown_ wakes WaitForOutput. status_ has no lock: it is set once by Wait, on the calling side,
 * and then tells Signal and the destructor that the child is gone.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace tbt::testing {
namespace {

// The pointers lead into the strings themselves, so the vector passed in must outlive the result
// and stay unchanged. exec finds the end of the array by the closing null.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

Command BuiltProgram(const std::string& Path, const std::vector<std::string>& Args) {
  // The emulator's command line, its words separated by '|' (empty natively).
  const std::string emulator = TBT_TEST_EMULATOR;
  Command command{Path, {}};
  if (!emulator.empty()) {
    std::vector<std::string> words;
    for (size_t start = 0;;) {
      const size_t end = emulator.find('|', start);
      // On the last word end is npos, and substr cuts the oversized length at the end of the
      // string. "emu|-x" with Path "t" gives Program "emu" and Args "-x", "t".
      words.push_back(emulator.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    command.Program = words.front();
    command.Args.assign(words.begin() + 1, words.end());
    command.Args.push_back(Path);
  }
  command.Args.insert(command.Args.end(), Args.begin(), Args.end());
  return command;
}

ChildProcess::ChildProcess(const std::string& Program, const std::vector<std::string>& Args,
                           const std::vector<std::string>& Env, const std::string& Folder) {
  // Everything exec needs is made before fork: between fork and exec only
  // async-signal-safe calls are allowed.
  std::vector<std::string> argv = {Program};
  argv.insert(argv.end(), Args.begin(), Args.end());
  std::vector<std::string> envp;
  for (char** e = environ; *e; ++e) envp.emplace_back(*e);
  envp.insert(envp.end(), Env.begin(), Env.end());
  std::vector<char*> argvPointers = Pointers(argv), envPointers = Pointers(envp);

  int fds[2];
  // Close-on-exec drops both pipe ends in the new program, but the copies dup2 makes do not
  // inherit the flag, so its output stays connected.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, STDIN_FILENO);
    if (!Folder.empty() && chdir(Folder.c_str()) != 0) _exit(126);
    execvpe(argvPointers[0], argvPointers.data(), envPointers.data());
    _exit(127);
  }
  // The parent must give up its write end, or the reader would never see the end of the output.
  close(fds[1]);
  reader_ = std::thread([this, fd = fds[0]] { Collect(fd); });
}

ChildProcess::~ChildProcess() {
  // Wait reaps the killed child. The reader must be joined before its std::thread is destroyed, or
  // the process would terminate.
  if (!status_) {
    kill(pid_, SIGKILL);
    Wait(std::chrono::seconds(30));
  }
  if (reader_.joinable()) reader_.join();
}

void ChildProcess::Collect(int fd) {
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    if (n <= 0) continue;
    std::lock_guard lock(mutex_);
    output_.append(buffer, static_cast<size_t>(n));
    grown_.notify_all();
  }
  close(fd);
  std::lock_guard lock(mutex_);
  outputEnded_ = true;
  grown_.notify_all();
}

bool ChildProcess::WaitForOutput(const std::string& Text, std::chrono::milliseconds Timeout) {
  std::unique_lock lock(mutex_);
  // The end of output also wakes the wait, so the text is searched for again to tell a match from
  // an ending without one.
  return grown_.wait_for(lock, Timeout, [&] { return output_.find(Text) != std::string::npos || outputEnded_; }) &&
         output_.find(Text) != std::string::npos;
}

std::string ChildProcess::Output() {
  std::lock_guard lock(mutex_);
  return output_;
}

void ChildProcess::Signal(int Number) {
  // Once reaped, the pid may belong to another process, so no signal is sent.
  if (!status_) kill(pid_, Number);
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds Timeout) {
  const auto deadline = std::chrono::steady_clock::now() + Timeout;
  while (!status_) {
    int raw = 0;
    // Polled before the deadline is checked, so a zero Timeout still notices a child that has
    // ended. Exit code 3 yields 3; SIGKILL (9) yields 137.
    const pid_t r = waitpid(pid_, &raw, WNOHANG);
    if (r == pid_) {
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (reader_.joinable()) reader_.join();  // the output is complete
  return status_;
}

ToolResult RunTool(const std::string& Program, const std::vector<std::string>& Args,
                   const std::vector<std::string>& Env, std::chrono::milliseconds Timeout) {
  ChildProcess child(Program, Args, Env);
  const std::optional<int> status = child.Wait(Timeout);
  // On a timeout this holds the output so far; the child is killed afterwards, when it goes out of
  // scope.
  return {status.value_or(-1), child.Output()};
}

bool OnPath(const std::string& Program) {
  std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
  std::string folder;
  while (std::getline(path, folder, ':'))
    if (!folder.empty() && access((folder + "/" + Program).c_str(), X_OK) == 0) return true;
  return false;
}

}  // namespace tbt::testing
