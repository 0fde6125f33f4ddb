// The thread team: a region runs its body once on the caller and at most
// once on each worker, what the workers write is the caller's to read when
// the region returns, and workers that have parked join the next region.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "platform/thread_team.h"

namespace tbt {
namespace {

// A region whose caller waits until every worker has joined, recording on
// which thread each member ran: plain writes, one slot per member.
std::vector<std::thread::id> RunWithEveryone(ThreadTeam& team) {
  std::vector<std::thread::id> ranOn(static_cast<size_t>(team.Members()));
  std::atomic<int32_t> joined{0};
  team.Run([&](int32_t member) {
    ranOn[static_cast<size_t>(member)] = std::this_thread::get_id();
    joined.fetch_add(1);
    if (member == 0)
      while (joined.load() < team.Members()) std::this_thread::yield();
  });
  return ranOn;
}

TEST(ThreadTeam, EveryMemberRunsOnceOnItsOwnThreadRegionAfterRegion) {
  for (const int32_t members : {1, 2, 3, 8}) {
    ThreadTeam team(members);
    ASSERT_EQ(members, team.Members());
    for (int32_t region = 0; region < 300; ++region) {
      const std::vector<std::thread::id> ranOn = RunWithEveryone(team);
      ASSERT_EQ(std::this_thread::get_id(), ranOn[0]);
      const std::set<std::thread::id> threads(ranOn.begin(), ranOn.end());
      ASSERT_EQ(static_cast<size_t>(members), threads.size()) << members << " members, region " << region;
    }
  }
}

// Workers join only while the caller's part runs, never twice, and none
// after Run has returned: a counter of calls per region stays put.
TEST(ThreadTeam, NoWorkerJoinsARegionThatHasEnded) {
  ThreadTeam team(3);
  for (int32_t region = 0; region < 2000; ++region) {
    std::vector<int32_t> calls(3, 0);
    team.Run([&](int32_t member) { ++calls[static_cast<size_t>(member)]; });
    EXPECT_EQ(1, calls[0]);
    for (const int32_t c : calls) ASSERT_LE(c, 1);
    const std::vector<int32_t> after = calls;
    std::this_thread::yield();
    ASSERT_EQ(after, calls);
  }
}

// Long enough between regions for every worker to stop spinning and park.
TEST(ThreadTeam, ParkedWorkersJoinTheNextRegion) {
  ThreadTeam team(2);
  for (int32_t round = 0; round < 5; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::vector<std::thread::id> ranOn = RunWithEveryone(team);
    EXPECT_EQ(2u, std::set<std::thread::id>(ranOn.begin(), ranOn.end()).size()) << "round " << round;
  }
}

TEST(ThreadTeam, EndsWhetherItsWorkersSpinOrSleep) {
  for (const auto pause : {std::chrono::milliseconds(0), std::chrono::milliseconds(20)}) {
    ThreadTeam team(4);
    RunWithEveryone(team);
    std::this_thread::sleep_for(pause);
  }
  ThreadTeam unused(4);
}

// Ended right after a region its workers had no time to join: a worker that
// sees the region's generation late, or the end's at once, still ends. Many
// teams, as a worker that missed the end slept through it only when it fell
// between two instructions of its loop.
TEST(ThreadTeam, EndsRightAfterARegionItsWorkersMissed) {
  for (int32_t team = 0; team < 300; ++team) {
    int32_t callerRan = 0;
    ThreadTeam(3).Run([&](int32_t member) {
      if (member == 0) ++callerRan;
    });
    ASSERT_EQ(1, callerRan);
  }
}

TEST(ThreadTeam, CoresAreCounted) { EXPECT_GE(ThreadTeam::Cores(), 1); }

}  // namespace
}  // namespace tbt
