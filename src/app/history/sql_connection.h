// A connection to an SQL database as the results store uses it: statements
// with bound parameters, rows read back as values, one dialect per engine.
// SQLite and PostgreSQL implement it, so that the schema and every query are
// written once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tbt {

// A parameter or a column's value: NULL, a whole number, a real or a text.
// PostgreSQL's values come back as text and are converted when read.
using SqlValue = std::variant<std::monostate, int64_t, double, std::string>;
using SqlRow = std::vector<SqlValue>;

bool SqlIsNull(const SqlValue& Value);
int64_t SqlInt(const SqlValue& Value);
double SqlReal(const SqlValue& Value);
std::string SqlText(const SqlValue& Value);

enum class SqlDialect { Sqlite, Postgres };

// What a command does with the store: the history and the report only read
// it (never changing it, not even its schema); --record writes.
enum class StoreAccess { Read, Write };

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  virtual SqlDialect Dialect() const = 0;
  // Statements without parameters (the schema, transaction control).
  virtual void Execute(const std::string& Sql) = 0;
  // One statement whose parameters are written $1, $2, ... (each number
  // first used in ascending order), bound to Params; its rows, if any.
  virtual std::vector<SqlRow> Query(const std::string& Sql, const std::vector<SqlValue>& Params = {}) = 0;
  // Where the database is, for messages: a path, or a server and database
  // name without credentials.
  virtual std::string Where() const = 0;
  // Whether this connection may add runs to the store's tables (which
  // exist): a file opened read-only, or a role without INSERT, may not.
  virtual bool CanWrite() = 0;
};

// What a transaction is for.
enum class SqlTransactionKind {
  Write,      // takes the write lock at once, so that writers wait their turn
  Exclusive,  // a write that also takes the store's schema lock: migrations take turns
  Snapshot,   // reads only, from one snapshot: a run written meanwhile is seen whole or not at all
};

// A transaction: begun on construction, rolled back on destruction unless
// committed.
class SqlTransaction {
 public:
  explicit SqlTransaction(SqlConnection& Connection, SqlTransactionKind Kind = SqlTransactionKind::Write);
  ~SqlTransaction();
  SqlTransaction(const SqlTransaction&) = delete;
  SqlTransaction& operator=(const SqlTransaction&) = delete;
  void Commit();

 private:
  SqlConnection& connection_;
  bool open_ = true;
};

}  // namespace tbt
