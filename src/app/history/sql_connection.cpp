#include "app/history/sql_connection.h"

#include <cstdlib>

#include "platform/errors.h"

namespace tbt {
namespace {

// A PostgreSQL value arrives as text; a whole text must convert.
template <class T>
T FromText(const std::string& text, T (*convert)(const char*, char**)) {
  char* end = nullptr;
  const T value = convert(text.c_str(), &end);
  if (text.empty() || *end != '\0')
    throw Exception("The results database holds \"" + text + "\" where a number belongs");
  return value;
}
int64_t ToInt(const char* text, char** end) { return std::strtoll(text, end, 10); }

}  // namespace

bool SqlIsNull(const SqlValue& v) { return std::holds_alternative<std::monostate>(v); }

int64_t SqlInt(const SqlValue& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return *i;
  if (const auto* t = std::get_if<std::string>(&v)) return FromText<int64_t>(*t, ToInt);
  if (const auto* d = std::get_if<double>(&v)) return static_cast<int64_t>(*d);
  return 0;
}

double SqlReal(const SqlValue& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  if (const auto* t = std::get_if<std::string>(&v)) return FromText<double>(*t, std::strtod);
  return 0;
}

std::string SqlText(const SqlValue& v) {
  if (const auto* t = std::get_if<std::string>(&v)) return *t;
  if (const auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  return "";
}

SqlTransaction::SqlTransaction(SqlConnection& connection, SqlTransactionKind kind) : connection_(connection) {
  const bool sqlite = connection.Dialect() == SqlDialect::Sqlite;
  if (kind == SqlTransactionKind::Snapshot) {
    // SQLite's deferred transaction reads one snapshot from its first read.
    connection.Execute(sqlite ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  } else if (sqlite) {
    // IMMEDIATE takes the write lock at the start, so that a writer waits
    // for another (busy timeout) instead of failing on a lock upgrade.
    connection.Execute("BEGIN IMMEDIATE");
  } else {
    connection.Execute("BEGIN");
    // One key for the store's schema: migrations run one at a time.
    if (kind == SqlTransactionKind::Exclusive) connection.Query("SELECT pg_advisory_xact_lock(7402024)");
  }
}

SqlTransaction::~SqlTransaction() {
  if (!open_) return;
  try {
    connection_.Execute("ROLLBACK");
  } catch (const std::exception&) {
    // The connection is gone: the server discards what it did not commit.
  }
}

void SqlTransaction::Commit() {
  open_ = false;  // a failed COMMIT leaves nothing to roll back
  connection_.Execute("COMMIT");
}

}  // namespace tbt
