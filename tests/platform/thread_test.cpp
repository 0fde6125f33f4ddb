#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace tbt {
namespace {

// Calls Synchronize `calls` times, recording on which thread each call ran,
// then deletes itself, flagging its destruction.
class RecordingWorker final : public Thread {
 public:
  RecordingWorker(int calls, std::vector<std::thread::id>& ranOn, std::atomic<bool>& destroyed, std::string& error)
      : calls_(calls), ranOn_(ranOn), destroyed_(destroyed), error_(error) {}
  ~RecordingWorker() override { destroyed_ = true; }

 protected:
  void Execute() override {
    FreeOnTerminate = true;
    try {
      for (int i = 0; i < calls_; ++i) Synchronize([this] { ranOn_.push_back(std::this_thread::get_id()); });
      Synchronize([] { throw std::runtime_error("raised on the main thread"); });
    } catch (const std::exception& e) {
      error_ = e.what();  // written before the main thread sees the worker end
    }
  }

 private:
  int calls_;
  std::vector<std::thread::id>& ranOn_;
  std::atomic<bool>& destroyed_;
  std::string& error_;
};

void ServeUntilWorkersEnd() {
  while (LiveThreadCount() > 0) {
    WaitForSynchronize(std::chrono::milliseconds(100));
    CheckSynchronize();
  }
}

TEST(Thread, CallsRunOnTheMainThreadInOrderAndTheWorkerDeletesItself) {
  std::vector<std::thread::id> ranOn;
  std::atomic<bool> destroyed{false};
  std::string error;
  auto* worker = new RecordingWorker(5, ranOn, destroyed, error);
  EXPECT_EQ(0, LiveThreadCount());  // suspended: not running before Start
  worker->Start();
  ServeUntilWorkersEnd();
  EXPECT_EQ(std::vector<std::thread::id>(5, std::this_thread::get_id()), ranOn);
  EXPECT_EQ("raised on the main thread", error);  // errors of the call reach the worker
  EXPECT_TRUE(destroyed);
}

TEST(Thread, ShutdownReleasesAWorkerBlockedInSynchronize) {
  std::vector<std::thread::id> ranOn;
  std::atomic<bool> destroyed{false};
  std::string error;
  (new RecordingWorker(1, ranOn, destroyed, error))->Start();
  ASSERT_TRUE(WaitForSynchronize(std::chrono::seconds(10)));  // the worker now waits
  ShutdownThreads();  // returns only when the worker has ended
  EXPECT_EQ(0, LiveThreadCount());
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(ranOn.empty());
  EXPECT_EQ("Thread cancelled at shutdown", error);
  EXPECT_FALSE(CheckSynchronize());  // nothing left to run
  ReopenThreads();
}

class CountingWorker final : public Thread {
 public:
  std::atomic<int> runs{0};

 protected:
  void Execute() override { ++runs; }
};

TEST(Thread, AnOwnedWorkerRunsOnceAfterStartAndIsJoined) {
  CountingWorker worker;
  EXPECT_EQ(0, worker.runs);
  worker.Start();
  worker.WaitFor();
  EXPECT_EQ(1, worker.runs);
}

// Deletes itself the moment it starts.
class InstantWorker final : public Thread {
 public:
  explicit InstantWorker(std::atomic<int>& destroyed) : destroyed_(destroyed) {}
  ~InstantWorker() override { ++destroyed_; }

 protected:
  void Execute() override { FreeOnTerminate = true; }

 private:
  std::atomic<int>& destroyed_;
};

TEST(Thread, AWorkerEndingBeforeStartReturnsStillDeletesItselfCleanly) {
  std::atomic<int> destroyed{0};
  constexpr int kWorkers = 200;
  for (int i = 0; i < kWorkers; ++i) (new InstantWorker(destroyed))->Start();
  ShutdownThreads();
  EXPECT_EQ(kWorkers, destroyed);
  EXPECT_EQ(0, LiveThreadCount());
  ReopenThreads();
}

}  // namespace
}  // namespace tbt
