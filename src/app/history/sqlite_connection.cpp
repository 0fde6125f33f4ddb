#include "app/history/sqlite_connection.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "platform/errors.h"
#include "platform/file_io.h"
#include "platform/interruption.h"

namespace tbt {
namespace {

// How long a connection waits for another one's transaction before it
// gives up: a run's store takes milliseconds, so a minute means something
// is stuck. A stop (Ctrl-C, SIGTERM) ends the wait at once.
constexpr int kBusyTimeoutMs = 60000;
constexpr int kBusyStepMs = 10;

int WaitWhileBusy(void* /*unused*/, int tries) {
  if (InterruptionSignal() != 0 || tries * kBusyStepMs >= kBusyTimeoutMs) return 0;
  sqlite3_sleep(kBusyStepMs);
  return 1;
}

// The file as an SQLite URI that reads it as immutable: no lock, no -shm.
std::string ImmutableUri(const std::string& path) {
  std::string uri = "file:";
  for (const char c : std::filesystem::absolute(path).string()) {
    if (c == '%' || c == '?' || c == '#') {
      static const char digits[] = "0123456789abcdef";
      const auto byte = static_cast<unsigned char>(c);
      uri += {'%', digits[byte >> 4], digits[byte & 15]};
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

class SqliteConnection final : public SqlConnection {
 public:
  SqliteConnection(const std::string& path, StoreAccess access) : path_(path) {
    int flags = access == StoreAccess::Write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    std::string name = path;
    // A store in write-ahead logging is read through a -shm file beside it,
    // which a read-only connection would make and leave behind, and which a
    // reader who may not write the folder cannot make. While no writer has
    // the store open (there is no -wal file), a reader reads the file as it
    // stands (immutable); else it shares the writer's -shm.
    if (access == StoreAccess::Read && !std::filesystem::exists(path + "-wal")) {
      name = ImmutableUri(path);
      flags |= SQLITE_OPEN_URI;
    }
    if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw Exception("Cannot open the results database " + path + ": " + reason);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_handler(db_, WaitWhileBusy, nullptr);
    Execute("PRAGMA foreign_keys=ON");
  }
  ~SqliteConnection() override { sqlite3_close(db_); }

  SqlDialect Dialect() const override { return SqlDialect::Sqlite; }

  void Execute(const std::string& sql) override {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string reason = message ? message : sqlite3_errmsg(db_);
      sqlite3_free(message);
      Fail(reason);
    }
  }

  std::vector<SqlRow> Query(const std::string& sql, const std::vector<SqlValue>& params) override {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
      Fail(sqlite3_errmsg(db_));
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    for (size_t i = 0; i < params.size(); ++i) {
      const int at = sqlite3_bind_parameter_index(raw, ("$" + std::to_string(i + 1)).c_str());
      if (at == 0) continue;
      const SqlValue& p = params[i];
      int rc = SQLITE_OK;
      if (const auto* n = std::get_if<int64_t>(&p)) rc = sqlite3_bind_int64(raw, at, *n);
      else if (const auto* d = std::get_if<double>(&p)) rc = sqlite3_bind_double(raw, at, *d);
      else if (const auto* t = std::get_if<std::string>(&p))
        rc = sqlite3_bind_text(raw, at, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
      else rc = sqlite3_bind_null(raw, at);
      if (rc != SQLITE_OK) Fail(sqlite3_errmsg(db_));
    }
    std::vector<SqlRow> rows;
    for (int rc = sqlite3_step(raw);; rc = sqlite3_step(raw)) {
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) Fail(sqlite3_errmsg(db_));
      SqlRow& row = rows.emplace_back();
      for (int c = 0; c < sqlite3_column_count(raw); ++c) {
        switch (sqlite3_column_type(raw, c)) {
          case SQLITE_INTEGER: row.emplace_back(static_cast<int64_t>(sqlite3_column_int64(raw, c))); break;
          case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(raw, c)); break;
          case SQLITE_NULL: row.emplace_back(std::monostate{}); break;
          default:
            row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(raw, c)),
                                         static_cast<size_t>(sqlite3_column_bytes(raw, c))));
        }
      }
    }
    return rows;
  }

  std::string Where() const override { return path_; }

  bool CanWrite() override { return sqlite3_db_readonly(db_, "main") == 0; }

 private:
  [[noreturn]] void Fail(const std::string& reason) const {
    ThrowIfInterrupted();  // a wait given up for a stop is that stop
    throw Exception("The results database " + path_ + ": " + reason);
  }

  std::string path_;
  sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<SqlConnection> OpenSqlite(const std::string& path, StoreAccess access) {
  // SQLite would open a FIFO or a device as a database file; only a
  // regular file (or none yet, when creating) is one.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (std::filesystem::exists(status)) {
    if (!std::filesystem::is_regular_file(status))
      throw Exception("The results database " + path + " is not a regular file");
  } else if (access == StoreAccess::Read) {
    throw Exception("There is no results database at " + path + " (tbtbench --record makes one)");
  }
  if (access == StoreAccess::Write) CheckWritable(path);
  return std::make_unique<SqliteConnection>(path, access);
}

}  // namespace tbt
