// The results store on a real PostgreSQL server: the throwaway cluster that
// scripts/pg-test-cluster.sh starts for the tests (a Unix socket only). Where
// none could be started the tests say so and skip.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "app/history/postgres_connection.h"
#include "app/history/store_schema.h"
#include "platform/errors.h"
#include "platform/interruption.h"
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
  EXPECT_EQ(2u, store.Load({.Routine = "game SCENE"}).size());  // case aside, as in SQLite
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

// Reading changes nothing, not even the schema; writing needs INSERT, and a
// role that may only read is refused before anything would be measured.
TEST_F(PostgresStore, ReadersChangeNothingAndARoleThatMayOnlyReadCannotRecord) {
  const auto tables = [this] {
    return SqlInt(OpenPostgres(url_, StoreAccess::Read)
                      ->Query("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'public'")[0][0]);
  };
  EXPECT_TRUE(OpenResultsStore(url_, StoreAccess::Read).Load().empty());
  EXPECT_EQ(0, tables());
  OpenResultsStore(url_, StoreAccess::Write).Record(testing::SampleResult(0));
  OpenPostgres(url_, StoreAccess::Write)
      ->Execute(
          "DO $$ BEGIN CREATE ROLE tbt_reader LOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END $$; "
          "GRANT USAGE ON SCHEMA public TO tbt_reader; GRANT SELECT ON ALL TABLES IN SCHEMA public TO tbt_reader");
  const std::string reader = url_ + "&user=tbt_reader";
  EXPECT_EQ(1u, OpenResultsStore(reader, StoreAccess::Read).Load().size());
  try {
    OpenResultsStore(reader, StoreAccess::Write);
    ADD_FAILURE() << "a reader was let write";
  } catch (const Exception& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find("cannot be written")) << e.what();
  }
}

// A table lock held by another session ends the wait after the URL's
// lock_timeout, with nothing recorded.
TEST_F(PostgresStore, ALockHeldElsewhereEndsTheWaitAfterTheLockTimeout) {
  ResultsStore store = OpenResultsStore(url_ + "&options=-c%20lock_timeout%3D300ms", StoreAccess::Write);
  const auto holder = OpenPostgres(url_, StoreAccess::Write);
  holder->Execute("BEGIN; LOCK TABLE runs IN ACCESS EXCLUSIVE MODE");
  const auto start = std::chrono::steady_clock::now();
  try {
    store.Record(testing::SampleResult(0));
    ADD_FAILURE() << "recorded under another session's lock";
  } catch (const Exception& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find("lock timeout")) << e.what();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  holder->Execute("ROLLBACK");
  EXPECT_TRUE(OpenResultsStore(url_, StoreAccess::Read).Load().empty());
}

// A server that accepts the connection and never answers: listening here,
// with nobody reading what comes in.
class SilentServer {
 public:
  SilentServer() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(socket_, 4) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      ADD_FAILURE() << "no listening socket";
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { ::close(socket_); }
  std::string Url(const std::string& parameters) const {
    return "postgresql://tbt@127.0.0.1:" + std::to_string(port_) + "/results" + parameters;
  }

 private:
  int socket_;
  int port_ = 0;
};

TEST(PostgresWaits, AServerThatNeverAnswersIsGivenUpAfterTheConnectTimeout) {
  const SilentServer server;
  const auto start = std::chrono::steady_clock::now();
  try {
    OpenPostgres(server.Url("?connect_timeout=1"), StoreAccess::Read);
    ADD_FAILURE() << "connected to a silent server";
  } catch (const Exception& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find("no answer within 1 s")) << e.what();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// The first stop ends the wait at once (in a child: a stop is for the
// whole process).
TEST(PostgresWaits, AStopEndsTheWaitForASilentServer) {
  const SilentServer server;
  const int status = testing::InChild([&server] {
    std::thread stop([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      RequestInterruption(SIGINT);
    });
    const auto start = std::chrono::steady_clock::now();
    try {
      OpenPostgres(server.Url(""), StoreAccess::Read);
    } catch (const EInterrupted&) {
      stop.join();
      if (std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) return;
    }
    throw Exception("the wait did not end at the stop");
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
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
