// The results store on a real PostgreSQL server: the throwaway cluster that
// scripts/pg-test-cluster.sh starts for the tests (a Unix socket only). Where
// none could be started the tests say so and skip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/history/postgres_connection.h"
#include "app/history/store_schema.h"
#include "platform/errors.h"
#include "store_checks.h"

namespace tbt {
namespace {

// The cluster's folder, whose file "url" names its database once it runs.
std::string ClusterFolder() {
  const char* folder = std::getenv("TBT_PG_CLUSTER_DIR");
  return folder ? folder : "";
}

void Cluster(const std::string& action) {
  const std::string command =
      std::string(std::getenv("TBT_PG_CLUSTER_SCRIPT")) + " " + action + " '" + ClusterFolder() + "' >/dev/null";
  ASSERT_EQ(0, std::system(command.c_str())) << command;
}

class PostgresStore : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream file(ClusterFolder() + "/url");
    if (!std::getline(file, url_) || url_.empty())
      GTEST_SKIP() << "No PostgreSQL server was started for the tests (scripts/pg-test-cluster.sh needs Debian's "
                      "postgresql package): the PostgreSQL store is not tested";
    // Each test starts from an empty database.
    OpenPostgres(url_, StoreAccess::Write)->Execute("DROP SCHEMA IF EXISTS public CASCADE; CREATE SCHEMA public");
  }

  std::string url_;
};

TEST_F(PostgresStore, ARecordedRunLoadsBackWithEveryRepeatTimeAndItsWholeContext) {
  ResultsStore store = OpenResultsStore(url_, StoreAccess::Write);
  EXPECT_EQ(LatestSchemaVersion(), SchemaVersion(*OpenPostgres(url_, StoreAccess::Read)));
  const ResultSet later = testing::SampleResult(2), earlier = testing::SampleResult(1);
  store.Record(later);
  store.Record(earlier);
  const std::vector<ResultSet> loaded = store.Load();
  ASSERT_EQ(2u, loaded.size());
  testing::ExpectSameResult(earlier, loaded[0]);
  testing::ExpectSameResult(later, loaded[1]);
  EXPECT_EQ(1u, store.Load({.Isa = "sse4", .Threads = 2, .Since = "2026-12-03"}).size());
}

TEST_F(PostgresStore, TwoWritersAtOnceBothLandWhole) { testing::ExpectConcurrentWritersLand(url_, 2, 5); }

TEST_F(PostgresStore, AServerGoneBeforeTheCommitFailsClearlyAndLeavesNothingHalfStored) {
  {
    ResultsStore store = OpenResultsStore(url_, StoreAccess::Write);
    store.Record(testing::SampleResult(0));
    try {
      store.Record(testing::SampleResult(1), [] { Cluster("stop-immediate"); });
      ADD_FAILURE() << "the run was stored with the server gone";
    } catch (const Exception& e) {
      const std::string message = e.what();
      for (const char* part : {"not recorded (a run is stored whole or not at all)", "server closed the connection"})
        EXPECT_NE(std::string::npos, message.find(part)) << message;
    }
  }
  Cluster("start");
  const std::vector<ResultSet> runs = OpenResultsStore(url_, StoreAccess::Read).Load();
  ASSERT_EQ(1u, runs.size());
  testing::ExpectSameResult(testing::SampleResult(0), runs[0]);
  const auto db = OpenPostgres(url_, StoreAccess::Read);
  EXPECT_EQ(4, SqlInt(db->Query("SELECT COUNT(*) FROM result_rows")[0][0]));
  EXPECT_EQ(12, SqlInt(db->Query("SELECT COUNT(*) FROM repeat_times")[0][0]));
}

TEST(PostgresUrl, APasswordInTheUrlIsRefusedAndPointsToLibpqsOwnSources) {
  for (const char* url : {"postgresql://user:secret@host/db", "postgres://user:secret@/db?host=/tmp",
                          "postgresql:///db?password=secret"}) {
    try {
      CheckPostgresUrl(url);
      ADD_FAILURE() << url << " was accepted";
    } catch (const Exception& e) {
      const std::string message = e.what();
      EXPECT_EQ(std::string::npos, message.find("secret")) << message;
      for (const char* source : {"PGPASSWORD", "~/.pgpass", "PGPASSFILE"})
        EXPECT_NE(std::string::npos, message.find(source)) << message;
    }
  }
  EXPECT_NO_THROW(CheckPostgresUrl("postgresql://user@host:5433/db"));
  EXPECT_THROW(CheckPostgresUrl("postgresql:///db?nonsense=1"), Exception);
}

}  // namespace
}  // namespace tbt
