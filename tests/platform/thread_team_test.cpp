// The thread team: a region runs its body once on the caller and at most
// once on each worker, what the workers write is the caller's to read when
// the region returns, and workers that have parked join the next region.
// A region ends with no worker inside it however its calls end, and a call
// of Run from inside a region or beside it is refused.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors.h"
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

// Members that throw once every member has joined, while the others are
// still inside: Run rethrows the lowest thrower's exception only once no
// member is inside the body any more (the body and what it uses are gone
// when Run has returned), every other member finished, and the team serves
// the next region.
TEST(ThreadTeam, ARegionWhoseMembersThrowEndsWithNoneInsideAndRethrowsTheLowest) {
  struct Case {
    const char* name;
    std::set<int32_t> throwers;
    int32_t rethrown;
  };
  const Case cases[] = {
      {"the caller", {0}, 0}, {"a worker", {2}, 2}, {"two workers", {1, 2}, 1}, {"the caller and a worker", {0, 2}, 0}};
  ThreadTeam team(3);
  for (const Case& c : cases)
    for (int32_t region = 0; region < 50; ++region) {
      SCOPED_TRACE(::testing::Message() << c.name << ", region " << region);
      std::atomic<int32_t> joined{0}, inside{0}, finished{0};
      std::atomic<bool> throwing{false};
      try {
        team.Run([&](int32_t member) {
          ++inside;
          ++joined;
          while (joined.load() < team.Members()) std::this_thread::yield();
          if (c.throwers.count(member) != 0) {
            throwing = true;
            --inside;
            throw std::runtime_error("member " + std::to_string(member));
          }
          // Still inside when the others throw.
          while (!throwing.load()) std::this_thread::yield();
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          ++finished;
          --inside;
        });
        ADD_FAILURE() << "nothing was rethrown";
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(0, inside.load());
        EXPECT_EQ("member " + std::to_string(c.rethrown), e.what());
      }
      EXPECT_EQ(team.Members() - static_cast<int32_t>(c.throwers.size()), finished.load());
      const std::vector<std::thread::id> next = RunWithEveryone(team);
      ASSERT_EQ(3u, std::set<std::thread::id>(next.begin(), next.end()).size());
    }
}

// A call of Run from inside a region, by each member in turn, or from
// another thread while the region runs, is refused with an exception that
// says which, and the region in progress goes on: the refused body never
// runs, every member still runs once, and the team serves the next region.
TEST(ThreadTeam, RefusesARunFromInsideARegionOrBesideIt) {
  constexpr int32_t kAnotherThread = -1;
  struct Case {
    int32_t members, caller;
    const char* refusal;
  };
  const Case cases[] = {{1, 0, "ThreadTeam::Run called from inside its own call"},
                        {3, 0, "ThreadTeam::Run called from inside its own call"},
                        {3, 1, "ThreadTeam::Run called from inside its own call"},
                        {3, 2, "ThreadTeam::Run called from inside its own call"},
                        {3, kAnotherThread, "ThreadTeam::Run called from two threads at once"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.members << " members, call from " << c.caller);
    ThreadTeam team(c.members);
    std::string refusal;
    std::atomic<bool> tried{false}, refusedBodyRan{false};
    std::vector<int32_t> calls(static_cast<size_t>(c.members), 0);
    const auto callRun = [&] {
      try {
        team.Run([&](int32_t) { refusedBodyRan = true; });
      } catch (const Exception& e) {
        refusal = e.what();
      }
      tried = true;
    };
    team.Run([&](int32_t member) {
      ++calls[static_cast<size_t>(member)];
      if (member == c.caller) callRun();
      if (member == 0 && c.caller == kAnotherThread) std::thread(callRun).join();
      while (member == 0 && !tried.load()) std::this_thread::yield();
    });
    EXPECT_EQ(c.refusal, refusal);
    EXPECT_FALSE(refusedBodyRan.load());
    EXPECT_EQ(1, calls[0]);
    for (const int32_t n : calls) EXPECT_LE(n, 1);
    const std::vector<std::thread::id> next = RunWithEveryone(team);
    EXPECT_EQ(static_cast<size_t>(c.members), std::set<std::thread::id>(next.begin(), next.end()).size());
  }
}

}  // namespace
}  // namespace tbt
