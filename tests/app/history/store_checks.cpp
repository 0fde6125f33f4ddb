/*
 * Builds a result that depends on nothing but its variant number, compares two results field by
 * field, and runs work in forked children. Because a variant can be rebuilt anywhere, the writers
 * never hand their results to the parent: it reads the variant from a loaded run's seed, builds
 * the same result again and compares the two. Children leave through _exit, and their success
 * reaches the parent through the wait status alone. In the concurrent check the runs are counted
 * before the first fork, which also makes sure that the store exists by then.
 */
#include "store_checks.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <vector>

namespace tbt::testing {

ResultSet SampleResult(int variant) {
  ResultSet r;
  RunContext& c = r.Context;
  c.Version = "1.2.3";
  c.BuildType = "RelWithDebInfo";
  c.Compiler = "g++ 12.2.0";
  c.GitCommit = "0123456789abcdef0123456789abcdef01234567";
  c.InstructionSets = {"avx2", "sse4", "emu128"};
  c.Host = "bench-host";
  c.Processor = "Test Processor 9000";
  c.Cores = 8;
  c.Caches = {{1, "data", 32768}, {3, "unified", 33554432}};
  c.OperatingSystem = "Debian GNU/Linux 12 (bookworm)";
  // The day stays between 1 and 9 to keep the date well formed: variant 12 gives 2026-12-04.
  // Variants 0 and 9 share a date, so the seed below is what tells runs apart.
  c.Date = "2026-12-0" + std::to_string(1 + variant % 9) + "T10:00:00Z";
  c.Seed = 18446744073709551615ULL - static_cast<uint64_t>(variant);  // beyond a signed 64-bit column
  // The first checksum has its top bit set, so it does not fit a signed 64-bit value either. The
  // second is absent, which must not come back as 0.
  c.Assets = {{"brick.tzr", 0xfedcba9876543210ULL}, {"missing.tzr", std::nullopt}};
  c.Repeat = 3;
  c.LoadAverage = 0.25;
  c.PinnedCpu = 2;
  c.TscHz = 2.9e9 + 0.1234567;
  // Both kinds of quote are in the text, so a store that pasted it into a statement unescaped
  // would fail on it.
  r.Warnings = {"Draw alpha: spread 12% (\"quoted\", 'single')"};
  // Each variant moves the times by 1%, so that a row that ended up in another run is noticed: the
  // game row takes 1.5 seconds in variant 0 and 1.575 in variant 5.
  const double shift = 1 + 0.01 * variant;
  for (const auto& [target, threads] : {std::pair<std::string, int32_t>{"avx2", 1}, {"sse4", 2}}) {
    TargetResults& run = r.Runs.emplace_back();
    run.Target = target;
    run.Threads = threads;
    RowSeries noise;
    noise.Row = {.Test = "Test 1: noise, 256x256, x2000",
                 .Routine = "Draw alpha",
                 .Width = 256,
                 .Height = 256,
                 .Pixels = 65536,
                 .Count = 2000,
                 .Seconds = 0.0123456789 * shift,
                 .Fps = 162000.123,
                 .Checksum = 0xe7fe914ea674fdffULL,
                 .LimitPixelsPerSecond = 1.5e10};
    // The repeats are deliberately unsorted, with the median first, so a store that reorders them
    // fails the comparison. The last one has too many digits to survive rounding to a few
    // decimals.
    noise.Seconds = {0.0123456789 * shift, 0.0121 * shift, 0.0130000000001 * shift};
    RowSeries game;
    game.Row = {.Test = "Test 4: game",
                .Routine = "Game scene",
                .Width = 640,
                .Height = 480,
                .Count = 100,
                .Seconds = 1.5 * shift,
                .Fps = 66.7,
                .Checksum = 1};
    game.Seconds = {1.5 * shift, 1.4 * shift, 1.6 * shift};
    game.Frames = FramePercentiles{0.015, 0.02, 0.025, 0.03};
    game.ChecksumsAgree = false;
    run.Rows = {noise, game};
  }
  return r;
}

void ExpectSameResult(const ResultSet& a, const ResultSet& b) {
  const RunContext &x = a.Context, &y = b.Context;
  EXPECT_EQ(x.Tool, y.Tool);
  EXPECT_EQ(x.Version, y.Version);
  EXPECT_EQ(x.BuildType, y.BuildType);
  EXPECT_EQ(x.Compiler, y.Compiler);
  EXPECT_EQ(x.GitCommit, y.GitCommit);
  EXPECT_EQ(x.InstructionSets, y.InstructionSets);
  EXPECT_EQ(x.Host, y.Host);
  EXPECT_EQ(x.Processor, y.Processor);
  EXPECT_EQ(x.Cores, y.Cores);
  // Sizes are asserted before the loops index both sides. A failed ASSERT returns from this
  // function only; the calling test goes on.
  ASSERT_EQ(x.Caches.size(), y.Caches.size());
  for (size_t i = 0; i < x.Caches.size(); ++i) {
    EXPECT_EQ(x.Caches[i].Level, y.Caches[i].Level);
    EXPECT_EQ(x.Caches[i].Type, y.Caches[i].Type);
    EXPECT_EQ(x.Caches[i].Bytes, y.Caches[i].Bytes);
  }
  EXPECT_EQ(x.OperatingSystem, y.OperatingSystem);
  EXPECT_EQ(x.Date, y.Date);
  EXPECT_EQ(x.Seed, y.Seed);
  ASSERT_EQ(x.Assets.size(), y.Assets.size());
  for (size_t i = 0; i < x.Assets.size(); ++i) {
    EXPECT_EQ(x.Assets[i].File, y.Assets[i].File);
    EXPECT_EQ(x.Assets[i].Checksum, y.Assets[i].Checksum);
  }
  EXPECT_EQ(x.Repeat, y.Repeat);
  EXPECT_EQ(x.LoadAverage, y.LoadAverage);
  EXPECT_EQ(x.PinnedCpu, y.PinnedCpu);
  // Doubles are compared with EXPECT_EQ, not with a tolerance: a store that rounds in its last
  // digits must fail.
  EXPECT_EQ(x.TscHz, y.TscHz);
  EXPECT_EQ(a.Warnings, b.Warnings);
  ASSERT_EQ(a.Runs.size(), b.Runs.size());
  for (size_t t = 0; t < a.Runs.size(); ++t) {
    EXPECT_EQ(a.Runs[t].Target, b.Runs[t].Target);
    EXPECT_EQ(a.Runs[t].Threads, b.Runs[t].Threads);
    ASSERT_EQ(a.Runs[t].Rows.size(), b.Runs[t].Rows.size());
    for (size_t i = 0; i < a.Runs[t].Rows.size(); ++i) {
      const RowSeries &p = a.Runs[t].Rows[i], &q = b.Runs[t].Rows[i];
      EXPECT_EQ(p.Row.Test, q.Row.Test);
      EXPECT_EQ(p.Row.Routine, q.Row.Routine);
      EXPECT_EQ(p.Row.Width, q.Row.Width);
      EXPECT_EQ(p.Row.Height, q.Row.Height);
      EXPECT_EQ(p.Row.Pixels, q.Row.Pixels);
      EXPECT_EQ(p.Row.Count, q.Row.Count);
      EXPECT_EQ(p.Row.Seconds, q.Row.Seconds);
      EXPECT_EQ(p.Row.Fps, q.Row.Fps);
      EXPECT_EQ(p.Row.Checksum, q.Row.Checksum);
      EXPECT_EQ(p.Row.LimitPixelsPerSecond, q.Row.LimitPixelsPerSecond);
      EXPECT_EQ(p.Seconds, q.Seconds);  // every repeat, bit for bit
      EXPECT_EQ(p.ChecksumsAgree, q.ChecksumsAgree);
      // Both must have frame times or both lack them, since the block below reads q.Frames after
      // testing p.Frames alone.
      ASSERT_EQ(p.Frames.has_value(), q.Frames.has_value());
      if (p.Frames) {
        EXPECT_EQ(p.Frames->P50, q.Frames->P50);
        EXPECT_EQ(p.Frames->Max, q.Frames->Max);
      }
    }
  }
}

int InChild(const std::function<void()>& body) {
  // Text still in the buffer would be copied into the child by fork and could be printed twice.
  std::cout.flush();
  const pid_t pid = fork();
  if (pid == 0) {
    int status = 0;
    try {
      body();
    } catch (const std::exception& e) {
      std::cerr << "child: " << e.what() << std::endl;
      status = 1;
    }
    // _exit skips the static destructors and exit handlers inherited from the parent, and keeps
    // the child from returning into the test runner.
    _exit(status);
  }
  int status = -1;
  waitpid(pid, &status, 0);
  // This is the raw status from waitpid, not the exit code; take it apart with WIFEXITED and
  // WEXITSTATUS.
  return status;
}

void ExpectConcurrentWritersLand(const std::string& location, int writers, int runs) {
  const size_t before = RunCount(location);
  // The children start together once the pipe closes, so that their
  // transactions overlap.
  int go[2];
  ASSERT_EQ(0, pipe(go));
  std::vector<pid_t> children;
  for (int w = 0; w < writers; ++w) {
    const pid_t pid = fork();
    if (pid == 0) {
      // A read on the pipe ends once no process holds the write end. A child that kept its own
      // copy open would wait for itself forever.
      close(go[1]);
      int status = 0;
      try {
        // Each child opens its own store after the fork, as database connections must not be
        // shared across one. Opening comes before the wait, so that the recording itself is what
        // overlaps.
        ResultsStore store = OpenResultsStore(location, StoreAccess::Write);
        char byte;
        (void)!read(go[0], &byte, 1);
        // The variants of different writers never meet: with 5 runs each, writer 2 records 10 to
        // 14.
        for (int i = 0; i < runs; ++i) store.Record(SampleResult(w * runs + i));  // each a run of its own
      } catch (const std::exception& e) {
        std::cerr << "writer " << w << ": " << e.what() << std::endl;
        status = 1;
      }
      _exit(status);
    }
    children.push_back(pid);
  }
  close(go[0]);
  // This closes the last write end and releases the children. One that has not reached its read
  // yet finds the pipe already at its end and does not block.
  close(go[1]);
  for (const pid_t pid : children) {
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed: " << status;
  }
  ResultsStore store = OpenResultsStore(location, StoreAccess::Read);
  const std::vector<ResultSet> loaded = store.Load();
  EXPECT_EQ(before + static_cast<size_t>(writers * runs), loaded.size());
  // Starting at the earlier count relies on Load returning the runs that were there before ahead
  // of the new ones.
  for (size_t i = before; i < loaded.size(); ++i) {
    // Each run whole: its writer's own result, no rows of another.
    const auto variant = static_cast<int>(18446744073709551615ULL - loaded[i].Context.Seed);
    // The subtraction undoes the one in SampleResult: a seed of 18446744073709551609 is variant 6.
    ExpectSameResult(SampleResult(variant), loaded[i]);
  }
}

// Opened for writing although it only reads, because that is what creates a missing store.
size_t RunCount(const std::string& location) { return OpenResultsStore(location, StoreAccess::Write).Load().size(); }

}  // namespace tbt::testing
