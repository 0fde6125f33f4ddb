#include "platform/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include "platform/errors.h"
#include "platform/interruption.h"

extern char** environ;

namespace tbt {
namespace {

// posix_spawn's attributes and file actions, released whatever happens.
struct SpawnSetup {
  posix_spawnattr_t Attributes{};
  posix_spawn_file_actions_t Files{};
  SpawnSetup() {
    posix_spawnattr_init(&Attributes);
    posix_spawn_file_actions_init(&Files);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&Files);
    posix_spawnattr_destroy(&Attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

int StatusOf(int waitStatus) { return WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus); }

}  // namespace

int RunProgram(const std::vector<std::string>& Argv, const std::string& StdoutFile, const std::string& StderrFile) {
  SpawnSetup setup;
  // The signals this process blocks for its watcher thread are unblocked
  // and set to their defaults in the child, which handles them itself.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&setup.Attributes, &none);
  posix_spawnattr_setsigdefault(&setup.Attributes, &all);
  posix_spawnattr_setflags(&setup.Attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_addopen(&setup.Files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&setup.Files, STDOUT_FILENO, StdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&setup.Files, STDERR_FILENO, StderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (const std::string& arg : Argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  if (const int error = posix_spawn(&child, argv.front(), &setup.Files, &setup.Attributes, argv.data(), environ))
    throw Exception("Cannot run \"" + Argv.front() + "\". " + std::strerror(error));
  // Every signal is taken by the watcher thread, so the wait is polled: a
  // stop requested meanwhile is passed on to the child, which is then
  // waited for, so that no child outlives the run.
  int waitStatus = 0;
  bool stopped = false;
  while (true) {
    const pid_t done = waitpid(child, &waitStatus, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR)
      throw Exception(std::string("Cannot wait for a child process. ") + std::strerror(errno));
    if (!stopped && InterruptionSignal() != 0) {
      kill(child, SIGTERM);
      stopped = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ThrowIfInterrupted();
  return StatusOf(waitStatus);
}

}  // namespace tbt
