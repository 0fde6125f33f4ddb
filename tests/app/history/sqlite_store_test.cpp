// The results store in a SQLite file: its schema and migrations, a round
// trip of every field, and what a killed writer and two writers at once
// leave behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>

#include "app/history/sqlite_connection.h"
#include "app/history/store_schema.h"
#include "platform/errors.h"
#include "store_checks.h"

namespace tbt {
namespace {

namespace fs = std::filesystem;

class SqliteStore : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("tbt-history-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string Path() const { return (folder_ / "results.sqlite").string(); }

  fs::path folder_;
};

std::string IntegrityCheck(const std::string& path) {
  const std::vector<SqlRow> rows = OpenSqlite(path, StoreAccess::Read)->Query("PRAGMA integrity_check");
  return rows.empty() ? "" : SqlText(rows[0][0]);
}

TEST_F(SqliteStore, ANewDatabaseIsAtTheLatestVersionAndAnOldOneIsMigratedKeepingItsRuns) {
  {
    const auto fresh = OpenSqlite(Path(), StoreAccess::Write);
    ResultsStore store(OpenSqlite(Path(), StoreAccess::Write), StoreAccess::Write);
    EXPECT_EQ(LatestSchemaVersion(), SchemaVersion(*fresh));
  }
  const std::string old = (folder_ / "old.sqlite").string();
  {
    // A database left at version 1, with a run as that version wrote it.
    const auto db = OpenSqlite(old, StoreAccess::Write);
    MigrateSchema(*db, 1);
    ASSERT_EQ(1, SchemaVersion(*db));
    db->Execute(
        "INSERT INTO runs (tool, version, build_type, compiler, instruction_sets, host, processor, cores, "
        "operating_system, date, seed, repeat) VALUES ('tbtbench', '1.0.0', 'Release', 'g++', 'avx2', 'old-host', "
        "'cpu', 4, 'Linux', '2026-01-01T00:00:00Z', '7', 0);"
        "INSERT INTO result_rows (run_id, target_position, target, threads, position, test, routine, width, height, "
        "pixels, count, seconds, fps, checksum, limit_pixels_per_second, checksums_agree) VALUES (1, 0, 'avx2', 1, 0, "
        "'Test 1', 'Draw alpha', 256, 256, 65536, 2000, 0.5, 4000, '0000000000000001', 0, 1);"
        "INSERT INTO repeat_times (row_id, position, seconds) VALUES (1, 0, 0.5)");
  }
  EXPECT_THROW(ResultsStore(OpenSqlite(old, StoreAccess::Read), StoreAccess::Read),
               Exception);  // reading changes nothing
  EXPECT_EQ(1, SchemaVersion(*OpenSqlite(old, StoreAccess::Read)));
  ResultsStore store(OpenSqlite(old, StoreAccess::Write), StoreAccess::Write);
  EXPECT_EQ(LatestSchemaVersion(), SchemaVersion(*OpenSqlite(old, StoreAccess::Read)));
  const std::vector<ResultSet> runs = store.Load();
  ASSERT_EQ(1u, runs.size());
  EXPECT_EQ("old-host", runs[0].Context.Host);
  EXPECT_FALSE(runs[0].Context.GitCommit);  // the column version 2 added
  ASSERT_EQ(1u, runs[0].Runs.size());
  EXPECT_EQ(std::vector<double>{0.5}, runs[0].Runs[0].Rows[0].Seconds);
  store.Record(testing::SampleResult());  // and the migrated database takes new runs
  EXPECT_EQ(2u, store.Load().size());
}

TEST_F(SqliteStore, ADatabaseOfANewerVersionIsRefusedByName) {
  {
    ResultsStore store(OpenSqlite(Path(), StoreAccess::Write), StoreAccess::Write);
    OpenSqlite(Path(), StoreAccess::Write)->Execute("UPDATE schema_version SET version = 99");
  }
  try {
    ResultsStore store(OpenSqlite(Path(), StoreAccess::Read), StoreAccess::Read);
    FAIL() << "opened";
  } catch (const Exception& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find("schema version 99")) << e.what();
  }
}

TEST_F(SqliteStore, ARecordedRunLoadsBackWithEveryRepeatTimeAndItsWholeContext) {
  ResultsStore store = OpenResultsStore(Path(), StoreAccess::Write);
  const ResultSet later = testing::SampleResult(2), earlier = testing::SampleResult(1);
  store.Record(later);
  store.Record(earlier);
  const std::vector<ResultSet> loaded = store.Load();
  ASSERT_EQ(2u, loaded.size());
  testing::ExpectSameResult(earlier, loaded[0]);  // in date order, not the order recorded
  testing::ExpectSameResult(later, loaded[1]);
}

TEST_F(SqliteStore, FiltersKeepTheMatchingRowsOfTheMatchingRuns) {
  ResultsStore store = OpenResultsStore(Path(), StoreAccess::Write);
  for (int variant = 0; variant < 3; ++variant) store.Record(testing::SampleResult(variant));
  struct Case {
    HistoryFilter Filter;
    size_t Runs, RowsPerRun;
  };
  const Case cases[] = {
      {{}, 3, 4},
      {{.Isa = "sse4"}, 3, 2},
      {{.Isa = "sse4", .Threads = 1}, 0, 0},
      {{.Routine = "Game scene", .Threads = 2}, 3, 1},
      {{.Routine = "game SCENE", .Threads = 2}, 3, 1},  // case aside
      {{.Routine = "Game"}, 0, 0},                      // the whole name
      {{.Test = "Test 1: noise, 256x256, x2000", .Isa = "avx2"}, 3, 1},
      {{.Since = "2026-12-02"}, 2, 4},
      {{.Since = "2026-12-03T10:00:00Z"}, 1, 4},
      {{.Machine = "bench-host"}, 3, 4},
      {{.Machine = "Test Processor 9000"}, 3, 4},
      {{.Machine = "elsewhere"}, 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<ResultSet> runs = store.Load(c.Filter);
    ASSERT_EQ(c.Runs, runs.size()) << c.Filter.Isa << c.Filter.Since << c.Filter.Machine << c.Filter.Routine;
    for (const ResultSet& run : runs) {
      size_t rows = 0;
      for (const TargetResults& target : run.Runs) rows += target.Rows.size();
      EXPECT_EQ(c.RowsPerRun, rows);
    }
  }
}

TEST_F(SqliteStore, AWriterKilledBeforeItsCommitLeavesAnIntactDatabaseOfWholeRuns) {
  {
    ResultsStore store = OpenResultsStore(Path(), StoreAccess::Write);
    store.Record(testing::SampleResult(0));
  }
  const int status = testing::InChild([this] {
    ResultsStore store = OpenResultsStore(Path(), StoreAccess::Write);
    store.Record(testing::SampleResult(1), [] { kill(getpid(), SIGKILL); });
  });
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_EQ("ok", IntegrityCheck(Path()));
  ResultsStore store = OpenResultsStore(Path(), StoreAccess::Write);
  const std::vector<ResultSet> runs = store.Load();
  ASSERT_EQ(1u, runs.size());
  testing::ExpectSameResult(testing::SampleResult(0), runs[0]);
  // No row or repeat time of the killed run stayed behind either.
  const auto db = OpenSqlite(Path(), StoreAccess::Read);
  EXPECT_EQ(4, SqlInt(db->Query("SELECT COUNT(*) FROM result_rows")[0][0]));
  EXPECT_EQ(12, SqlInt(db->Query("SELECT COUNT(*) FROM repeat_times")[0][0]));
  store.Record(testing::SampleResult(2));  // and the next writer goes on
  EXPECT_EQ(2u, store.Load().size());
}

TEST_F(SqliteStore, TwoWritersAtOnceBothLandWhole) {
  testing::ExpectConcurrentWritersLand(Path(), 2, 5);
  EXPECT_EQ("ok", IntegrityCheck(Path()));
}

TEST_F(SqliteStore, OnlyARegularFileIsADatabaseAndReadingNeedsOneThatExists) {
  const std::string fifo = (folder_ / "fifo").string();
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  for (const std::string& path : {fifo, folder_.string()})
    EXPECT_THROW(OpenResultsStore(path, StoreAccess::Write), Exception) << path;
  EXPECT_THROW(OpenResultsStore(Path(), StoreAccess::Read), Exception);
  EXPECT_FALSE(fs::exists(Path()));  // reading made nothing
  EXPECT_THROW(OpenResultsStore((folder_ / "no-folder" / "r.sqlite").string(), StoreAccess::Write), Exception);
}

TEST(DefaultDatabasePath, FollowsXdgDataHomeElseHome) {
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  const std::string keptXdg = savedXdg ? savedXdg : "";
  setenv("XDG_DATA_HOME", "/data/x", 1);
  EXPECT_EQ("/data/x/tbtbench/results.sqlite", DefaultDatabasePath());
  setenv("XDG_DATA_HOME", "relative", 1);  // ignored, as the XDG rules say
  setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
  EXPECT_EQ(std::string(std::getenv("HOME")) + "/.local/share/tbtbench/results.sqlite", DefaultDatabasePath());
  if (savedXdg) setenv("XDG_DATA_HOME", keptXdg.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace tbt
