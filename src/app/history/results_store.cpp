#include "app/history/results_store.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

#include "app/core/work_checksum.h"
#ifdef TBT_HAVE_POSTGRES
#include "app/history/postgres_connection.h"
#endif
#include "app/history/sqlite_connection.h"
#include "app/history/store_columns.h"
#include "app/history/store_schema.h"
#include "platform/errors.h"

namespace tbt {
namespace {

int64_t InsertRun(SqlConnection& db, const RunContext& c) {
  const std::vector<StoreColumn<RunContext>>& columns = RunColumns();
  const std::vector<SqlRow> id =
      db.Query("INSERT INTO runs (" + ColumnList(columns) + ") VALUES (" + Placeholders(columns) + ") RETURNING id",
               Bound(columns, c));
  return SqlInt(id.at(0).at(0));
}

void InsertRow(SqlConnection& db, int64_t run, const StoredRow& stored) {
  const std::vector<StoreColumn<StoredRow>>& columns = RowColumns();
  const std::vector<SqlRow> id = db.Query("INSERT INTO result_rows (run_id, " + ColumnList(columns) + ") VALUES ($1, " +
                                              Placeholders(columns, 2) + ") RETURNING id",
                                          Bound(columns, stored, {run}));
  const int64_t row = SqlInt(id.at(0).at(0));
  const RowSeries& series = stored.Series;
  for (size_t i = 0; i < series.Seconds.size(); ++i)
    db.Query("INSERT INTO repeat_times (row_id, position, seconds) VALUES ($1, $2, $3)",
             {row, static_cast<int64_t>(i), series.Seconds[i]});
}

// The filter's conditions on runs r and rows w, with their parameters
// numbered from First.
struct Conditions {
  std::string Sql;
  std::vector<SqlValue> Params;

  void Add(const std::string& condition, const SqlValue& value) {
    Params.push_back(value);
    std::string numbered = condition;
    const std::string placeholder = "$" + std::to_string(Params.size());
    for (size_t at = numbered.find("$?"); at != std::string::npos; at = numbered.find("$?", at))
      numbered.replace(at, 2, placeholder);
    Sql += " AND " + numbered;
  }
};

Conditions FilterConditions(const HistoryFilter& f) {
  Conditions c;
  if (!f.Machine.empty()) c.Add("(r.host = $? OR r.processor = $?)", f.Machine);
  if (!f.Test.empty()) c.Add("w.test = $?", f.Test);
  if (!f.Routine.empty()) c.Add("w.routine = $?", f.Routine);
  if (!f.Isa.empty()) c.Add("w.target = $?", f.Isa);
  if (f.Threads) c.Add("w.threads = $?", int64_t{*f.Threads});
  if (!f.Since.empty()) c.Add("r.date >= $?", f.Since);
  return c;
}

void LoadParts(SqlConnection& db, int64_t run, ResultSet& result) {
  for (const SqlRow& v : db.Query("SELECT level, type, bytes FROM caches WHERE run_id = $1 ORDER BY position", {run}))
    result.Context.Caches.push_back({static_cast<int32_t>(SqlInt(v[0])), SqlText(v[1]), SqlInt(v[2])});
  for (const SqlRow& v : db.Query("SELECT file, fnv1a64 FROM assets WHERE run_id = $1 ORDER BY position", {run}))
    result.Context.Assets.push_back({SqlText(v[0]), SqlIsNull(v[1]) ? std::nullopt : ChecksumFromText(SqlText(v[1]))});
  for (const SqlRow& v : db.Query("SELECT text FROM warnings WHERE run_id = $1 ORDER BY position", {run}))
    result.Warnings.push_back(SqlText(v[0]));
}

void LoadRows(SqlConnection& db, int64_t run, const HistoryFilter& filter, ResultSet& result) {
  Conditions c = FilterConditions(filter);
  c.Add("w.run_id = $?", run);
  const std::string matching = "FROM result_rows w JOIN runs r ON r.id = w.run_id WHERE 1 = 1" + c.Sql;
  std::map<int64_t, std::vector<double>> times;
  for (const SqlRow& v : db.Query("SELECT t.row_id, t.seconds FROM repeat_times t WHERE t.row_id IN (SELECT w.id " +
                                      matching + ") ORDER BY t.row_id, t.position",
                                  c.Params))
    times[SqlInt(v[0])].push_back(SqlReal(v[1]));
  int64_t targetPosition = -1;
  for (const SqlRow& v : db.Query("SELECT w.id, " + ColumnList(RowColumns(), "w.") + " " + matching +
                                      " ORDER BY w.target_position, w.position",
                                  c.Params)) {
    StoredRow stored;
    ReadColumns(RowColumns(), v, 1, stored);
    if (stored.TargetPosition != targetPosition) {
      targetPosition = stored.TargetPosition;
      TargetResults& target = result.Runs.emplace_back();
      target.Target = stored.Target;
      target.Threads = stored.Threads;
    }
    stored.Series.Seconds = std::move(times[SqlInt(v[0])]);
    result.Runs.back().Rows.push_back(std::move(stored.Series));
  }
}

}  // namespace

ResultsStore::ResultsStore(std::unique_ptr<SqlConnection> connection) : connection_(std::move(connection)) {
  MigrateSchema(*connection_);
}

namespace {

int64_t RecordRun(SqlConnection& db, const ResultSet& result, const BeforeCommitHook& beforeCommit) {
  SqlTransaction transaction(db);
  const int64_t run = InsertRun(db, result.Context);
  const RunContext& c = result.Context;
  for (size_t i = 0; i < c.Caches.size(); ++i)
    db.Query("INSERT INTO caches (run_id, position, level, type, bytes) VALUES ($1, $2, $3, $4, $5)",
             {run, static_cast<int64_t>(i), int64_t{c.Caches[i].Level}, c.Caches[i].Type, c.Caches[i].Bytes});
  for (size_t i = 0; i < c.Assets.size(); ++i) {
    const std::optional<uint64_t>& sum = c.Assets[i].Checksum;
    db.Query("INSERT INTO assets (run_id, position, file, fnv1a64) VALUES ($1, $2, $3, $4)",
             {run, static_cast<int64_t>(i), c.Assets[i].File, sum ? SqlValue(ChecksumText(*sum)) : SqlValue()});
  }
  for (size_t i = 0; i < result.Warnings.size(); ++i)
    db.Query("INSERT INTO warnings (run_id, position, text) VALUES ($1, $2, $3)",
             {run, static_cast<int64_t>(i), result.Warnings[i]});
  for (size_t t = 0; t < result.Runs.size(); ++t) {
    const TargetResults& target = result.Runs[t];
    for (size_t i = 0; i < target.Rows.size(); ++i)
      InsertRow(db, run,
                {static_cast<int64_t>(t), target.Target, target.Threads, static_cast<int64_t>(i), target.Rows[i]});
  }
  if (beforeCommit) beforeCommit();
  transaction.Commit();
  return run;
}

}  // namespace

int64_t ResultsStore::Record(const ResultSet& result, const BeforeCommitHook& beforeCommit) {
  try {
    return RecordRun(*connection_, result, beforeCommit);
  } catch (const std::exception& e) {
    // The transaction was rolled back or never committed: the message says
    // what that means for the database, not only what failed.
    throw Exception("The result was not recorded (a run is stored whole or not at all): " + std::string(e.what()));
  }
}

std::vector<ResultSet> ResultsStore::Load(const HistoryFilter& filter) {
  SqlConnection& db = *connection_;
  const Conditions c = FilterConditions(filter);
  std::vector<ResultSet> results;
  SqlTransaction snapshot(db, SqlTransactionKind::Snapshot);
  for (const SqlRow& v : db.Query("SELECT id, " + ColumnList(RunColumns()) +
                                      " FROM runs r WHERE r.id IN (SELECT w.run_id FROM result_rows w JOIN runs r ON "
                                      "r.id = w.run_id WHERE 1 = 1" +
                                      c.Sql + ") ORDER BY r.date, r.id",
                                  c.Params)) {
    ResultSet& result = results.emplace_back();
    ReadColumns(RunColumns(), v, 1, result.Context);
    LoadParts(db, SqlInt(v[0]), result);
    LoadRows(db, SqlInt(v[0]), filter, result);
  }
  snapshot.Commit();
  return results;
}

std::string DefaultDatabasePath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // The XDG rule: a relative or empty value is ignored.
  std::filesystem::path folder;
  if (data && data[0] == '/') {
    folder = data;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) throw Exception("Neither XDG_DATA_HOME nor HOME is set: name the results database with --db");
    folder = std::filesystem::path(home) / ".local" / "share";
  }
  return (folder / "tbtbench" / "results.sqlite").string();
}

bool IsPostgresUrl(const std::string& location) {
  return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

ResultsStore OpenResultsStore(const std::string& location, bool create) {
  if (IsPostgresUrl(location)) {
#ifdef TBT_HAVE_POSTGRES
    return ResultsStore(OpenPostgres(location));
#else
    throw Exception("--db: this tbtbench was built without PostgreSQL (libpq); name a SQLite file instead");
#endif
  }
  const std::string path = location.empty() ? DefaultDatabasePath() : location;
  if (location.empty() && create) {
    // The default folder is ours to make; a folder named with --db is not.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error) throw Exception("Cannot make the folder of the results database " + path + ": " + error.message());
  }
  return ResultsStore(OpenSqlite(path, create));
}

}  // namespace tbt
