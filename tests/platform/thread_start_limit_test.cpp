// Threads that the system refuses to start: under a lowered limit on a
// user's threads, a team whose later worker cannot start ends the workers it
// started and raises the error, and a thread that cannot start is not
// counted as live, so shutting down does not wait for it. Each case runs in
// a child process, which the limit binds alone; one that hangs is ended by
// an alarm and fails.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/thread.h"
#include "platform/thread_team.h"

namespace tbt {
namespace {

// A user no other process runs as: the limit counts the threads of the
// process's user, and binds no user but root.
constexpr uid_t kLoneUser = 2000000000;
// More threads than any case can start under the limit below (threads of
// a sanitizer or an emulator that keep their user raise it by a few).
constexpr int32_t kThreads = 8;

// Runs until its destructor ends it, so that every thread started stays
// counted until the case ends.
class Lingering final : public Thread {
 public:
  ~Lingering() override {
    Terminate();
    WaitFor();
  }

 protected:
  void Execute() override {
    while (!Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

long ThreadsOfThisProcess() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Threads:", 0) == 0) return std::stol(line.substr(8));
  return -1;
}

[[noreturn]] void Exit(int Status, const char* Why) {
  std::fprintf(stderr, "%s\n", Why);
  std::exit(Status);
}

// Makes this process the only one of its user, and lets that user start one
// thread more than the process has now, and no more.
void LimitThreadsToOneMore() {
  if (setresuid(kLoneUser, kLoneUser, kLoneUser) != 0) Exit(3, "could not become a user of its own");
  const auto limit = static_cast<rlim_t>(ThreadsOfThisProcess() + 1);
  const rlimit threads{limit, limit};
  if (setrlimit(RLIMIT_NPROC, &threads) != 0) Exit(3, "could not lower the limit on threads");
}

TEST(ThreadStart, AStartThatTheSystemRefusesLeavesNothingToWaitFor) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give the child process a user of its own";
  struct Case {
    const char* name;
    std::function<void()> start;
  };
  const Case cases[] = {{"a team", [] { const ThreadTeam team(kThreads); }},
                        {"threads one by one", [] {
                           std::vector<std::unique_ptr<Lingering>> started;
                           for (int32_t i = 0; i < kThreads; ++i) {
                             started.push_back(std::make_unique<Lingering>());
                             started.back()->Start();
                           }
                         }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          alarm(60);  // a start that hangs ends the child by a signal: a failure
          LimitThreadsToOneMore();
          try {
            c.start();
          } catch (const std::system_error&) {
            if (LiveThreadCount() != 0) Exit(2, "a thread that never started is counted as live");
            ShutdownThreads();
            Exit(0, "refused, and nothing left to wait for");
          }
          Exit(1, "every thread started");
        },
        ::testing::ExitedWithCode(0), "nothing left to wait for");
  }
}

}  // namespace
}  // namespace tbt
