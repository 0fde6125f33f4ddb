/*
 * Stores benchmark results in SQLite or PostgreSQL and reads them back, through one SqlConnection
 * interface. OpenResultsStore picks the database from the location, and the constructor checks its
 * schema before a run is recorded or loaded. Record writes a run with all its parts in one
 * transaction; Load finds the runs that match a filter and rebuilds each from the tables. Position
 * columns carry the order of the lists from one to the other.
 */
#include "app/history/results_store.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>
#include <tuple>
#include <utility>

#include "app/core/work_checksum.h"
#ifdef TBT_HAVE_POSTGRES
#include "app/history/postgres_connection.h"
#endif
#include "app/history/sqlite_connection.h"
#include "app/history/store_columns.h"
#include "app/history/store_schema.h"
#include "platform/errors.h"
#include "platform/interruption.h"

namespace tbt {
namespace {

// RETURNING id gives the key that the run's other tables refer to. One column list supplies names,
// placeholders and values, so the three stay in step.
int64_t InsertRun(SqlConnection& db, const RunContext& c) {
  const std::vector<StoreColumn<RunContext>>& columns = RunColumns();
  const std::vector<SqlRow> id =
      db.Query("INSERT INTO runs (" + ColumnList(columns) + ") VALUES (" + Placeholders(columns) + ") RETURNING id",
               Bound(columns, c));
  return SqlInt(id.at(0).at(0));
}

// The run's id is $1, so the row's own columns count from $2. Each repeat is stored with its
// position, by which LoadRows restores the order; a row without repeats adds none.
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
  // Each condition starts with AND, so this text must follow another condition; the queries write
  // WHERE 1 = 1 before it.
  std::string Sql;
  std::vector<SqlValue> Params;

  void Add(const std::string& condition, const SqlValue& value) {
    // The value goes in first, so that the new size is its number, counted from 1. Every $? in the
    // condition takes that number: as the first one, "(r.host = $? OR r.processor = $?)" uses $1
    // twice with one value bound.
    Params.push_back(value);
    std::string numbered = condition;
    const std::string placeholder = "$" + std::to_string(Params.size());
    for (size_t at = numbered.find("$?"); at != std::string::npos; at = numbered.find("$?", at))
      numbered.replace(at, 2, placeholder);
    Sql += " AND " + numbered;
  }
};

// A field left empty adds no condition, so an empty filter matches every row. A query that uses
// the result must name runs r and result_rows w.
Conditions FilterConditions(const HistoryFilter& f) {
  Conditions c;
  if (!f.Machine.empty()) c.Add("(r.host = $? OR r.processor = $?)", f.Machine);
  if (!f.Test.empty()) c.Add("w.test = $?", f.Test);
  if (!f.Routine.empty()) c.Add("lower(w.routine) = lower($?)", f.Routine);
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

// Load picks a run when at least one row matches; here the same filter leaves out the run's other
// rows. One query fetches the repeats of all matching rows, which saves a query per row.
void LoadRows(SqlConnection& db, int64_t run, const HistoryFilter& filter, ResultSet& result) {
  Conditions c = FilterConditions(filter);
  // The run's id takes the next free number, $3 after two filter conditions. The text in matching
  // must be put together after this.
  c.Add("w.run_id = $?", run);
  const std::string matching = "FROM result_rows w JOIN runs r ON r.id = w.run_id WHERE 1 = 1" + c.Sql;
  std::map<int64_t, std::vector<double>> times;
  for (const SqlRow& v : db.Query("SELECT t.row_id, t.seconds FROM repeat_times t WHERE t.row_id IN (SELECT w.id " +
                                      matching + ") ORDER BY t.row_id, t.position",
                                  c.Params))
    times[SqlInt(v[0])].push_back(SqlReal(v[1]));
  // Stored positions start at 0, so -1 makes the first row open a target.
  int64_t targetPosition = -1;
  for (const SqlRow& v : db.Query("SELECT w.id, " + ColumnList(RowColumns(), "w.") + " " + matching +
                                      " ORDER BY w.target_position, w.position",
                                  c.Params)) {
    StoredRow stored;
    ReadColumns(RowColumns(), v, 1, stored);
    // Rows arrive sorted by target, so a changed position starts a new one: 0, 0, 1 gives two
    // targets, with two rows and one.
    if (stored.TargetPosition != targetPosition) {
      targetPosition = stored.TargetPosition;
      TargetResults& target = result.Runs.emplace_back();
      target.Target = stored.Target;
      target.Threads = stored.Threads;
    }
    // A row without repeats has no entry in the map, and operator[] then gives an empty list.
    stored.Series.Seconds = std::move(times[SqlInt(v[0])]);
    result.Runs.back().Rows.push_back(std::move(stored.Series));
  }
}

}  // namespace

ResultsStore::ResultsStore(std::unique_ptr<SqlConnection> connection, StoreAccess access)
    : connection_(std::move(connection)) {
  const int64_t version = SchemaVersion(*connection_);
  if (HoldsOtherTables(*connection_))
    throw Exception("The results database " + Where() +
                    " is not a tbtbench results database: it holds another program's tables, which tbtbench leaves "
                    "alone");
  // A reader refuses an older schema instead of migrating it. Version 0 is no error: Load then
  // returns no runs without a query.
  if (access == StoreAccess::Read) {
    empty_ = version == 0;
    if (version > 0 && version < LatestSchemaVersion())
      throw Exception("The results database " + Where() + " has schema version " + std::to_string(version) +
                      ", older than this tbtbench reads (" + std::to_string(LatestSchemaVersion()) +
                      "); reading changes nothing, and recording a run with this tbtbench brings it up to date");
    if (version > LatestSchemaVersion()) MigrateSchema(*connection_);  // refuses it by its version
    return;
  }
  // Write-ahead logging, once the file is known to be the store's: a reader
  // never blocks the writer, and a commit is one append, which a killed
  // process cannot leave half done.
  if (connection_->Dialect() == SqlDialect::Sqlite) connection_->Execute("PRAGMA journal_mode=WAL");
  MigrateSchema(*connection_);
  // This comes after the migration, because the PostgreSQL check names the tables, which must
  // exist by then.
  if (!connection_->CanWrite())
    throw Exception("The results database " + Where() +
                    " cannot be written (a read-only file, or a role without INSERT on its tables): nothing would be "
                    "recorded");
}

namespace {

// A run's rows as a comparison of two runs sees them.
using RowKeys = std::vector<std::tuple<std::string, int64_t, std::string, std::string, double>>;

// The order must match the ORDER BY in StoredAlready, since the two lists are compared element by
// element.
RowKeys KeysOf(const ResultSet& result) {
  RowKeys keys;
  for (const TargetResults& target : result.Runs)
    for (const RowSeries& s : target.Rows)
      keys.emplace_back(target.Target, target.Threads, s.Row.Test, s.Row.Routine, s.Row.Seconds);
  return keys;
}

// The run already stored that this result is (the same date, host, seed
// and rows): a result saved once and imported twice.
std::optional<int64_t> StoredAlready(SqlConnection& db, const ResultSet& result) {
  const RunContext& c = result.Context;
  const RowKeys keys = KeysOf(result);
  // Date, host and seed only narrow the search; the rows decide. Runs that share all three but
  // differ in one time are both kept.
  for (const SqlRow& run : db.Query("SELECT id FROM runs WHERE date = $1 AND host = $2 AND seed = $3",
                                    {c.Date, c.Host, std::to_string(c.Seed)})) {
    RowKeys stored;
    for (const SqlRow& v : db.Query("SELECT target, threads, test, routine, seconds FROM result_rows WHERE run_id = $1 "
                                    "ORDER BY target_position, position",
                                    {SqlInt(run[0])}))
      stored.emplace_back(SqlText(v[0]), SqlInt(v[1]), SqlText(v[2]), SqlText(v[3]), SqlReal(v[4]));
    if (stored == keys) return SqlInt(run[0]);
  }
  return std::nullopt;
}

int64_t RecordRun(SqlConnection& db, const ResultSet& result, const BeforeCommitHook& beforeCommit) {
  // The search for a twin and all inserts share this transaction. An exception before Commit
  // leaves nothing of the run stored.
  SqlTransaction transaction(db);
  if (const std::optional<int64_t> twin = StoredAlready(db, result))
    throw Exception("it is already stored as run " + std::to_string(*twin) + " (the same date, host, seed and rows)");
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
  // t numbers the targets and i the rows within one, so that LoadRows can rebuild both levels in
  // order.
  for (size_t t = 0; t < result.Runs.size(); ++t) {
    const TargetResults& target = result.Runs[t];
    for (size_t i = 0; i < target.Rows.size(); ++i)
      InsertRow(db, run,
                {static_cast<int64_t>(t), target.Target, target.Threads, static_cast<int64_t>(i), target.Rows[i]});
  }
  // The hook runs after all the inserts but can still stop the run: if it throws, the commit is
  // not reached.
  if (beforeCommit) beforeCommit();
  ThrowIfInterrupted();  // a stop asked for before the commit stores nothing
  transaction.Commit();
  return run;
}

}  // namespace

int64_t ResultsStore::Record(const ResultSet& result, const BeforeCommitHook& beforeCommit) {
  try {
    return RecordRun(*connection_, result, beforeCommit);
  } catch (const EInterrupted&) {
    // A stop stays an EInterrupted, so that a caller can tell it from a failure to record.
    throw;
  } catch (const std::exception& e) {
    // The transaction was rolled back or never committed: the message says
    // what that means for the database, not only what failed.
    throw Exception("The result was not recorded (a run is stored whole or not at all): " + std::string(e.what()));
  }
}

// Without a reader the runs come back as stored. A run that the reader refuses with an Exception
// is noted in skipped and the rest still load; without that list, the first refusal ends the load.
std::vector<ResultSet> ResultsStore::Load(const HistoryFilter& filter, const RunReader& reader,
                                          std::vector<std::string>* skipped) {
  if (empty_) return {};
  SqlConnection& db = *connection_;
  const Conditions c = FilterConditions(filter);
  std::vector<ResultSet> results;
  SqlTransaction snapshot(db, SqlTransactionKind::Snapshot);
  // The subquery makes a run with many matching rows come back once, and one with none not at all.
  // Ordering by date, then id, gives CollectHistory its runs oldest first.
  for (const SqlRow& v : db.Query("SELECT id, " + ColumnList(RunColumns()) +
                                      " FROM runs r WHERE r.id IN (SELECT w.run_id FROM result_rows w JOIN runs r ON "
                                      "r.id = w.run_id WHERE 1 = 1" +
                                      c.Sql + ") ORDER BY r.date, r.id",
                                  c.Params)) {
    ResultSet result;
    ReadColumns(RunColumns(), v, 1, result.Context);
    LoadParts(db, SqlInt(v[0]), result);
    LoadRows(db, SqlInt(v[0]), filter, result);
    if (!reader) {
      results.push_back(std::move(result));
      continue;
    }
    try {
      results.push_back(reader(result));
    } catch (const Exception& e) {
      if (!skipped) throw;
      skipped->push_back("run " + SqlText(v[0]) + ": " + e.what());
    }
  }
  snapshot.Commit();
  return results;
}

// XDG_DATA_HOME=/data gives /data/tbtbench/results.sqlite; without it, HOME=/home/u gives
// /home/u/.local/share/tbtbench/results.sqlite. The folder is not made here but in
// OpenResultsStore, and only for writing.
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

// rfind from position 0 can match only at the start, so a prefix further on does not count.
bool IsPostgresUrl(const std::string& location) {
  return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::optional<std::string> StoreFile(const std::string& location) {
  if (IsPostgresUrl(location)) return std::nullopt;
  return location.empty() ? DefaultDatabasePath() : location;
}

namespace {

// The files a SQLite store is and adds beside itself, and which of them
// were there before it was opened, so that a failed open can remove what
// it made.
class SqliteFiles {
 public:
  // Must run before SQLite opens the path, since it notes which files exist at that moment.
  explicit SqliteFiles(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      std::error_code error;
      files_.push_back({path + suffix, std::filesystem::exists(path + suffix, error)});
    }
  }
  void RemoveMade() const {
    for (const auto& [file, existed] : files_) {
      std::error_code error;
      // A removal that fails is passed over, so that the caller still gets the error that stopped
      // the open.
      if (!existed) std::filesystem::remove(file, error);
    }
  }

 private:
  std::vector<std::pair<std::string, bool>> files_;
};

}  // namespace

ResultsStore OpenResultsStore(const std::string& location, StoreAccess access) {
  if (IsPostgresUrl(location)) {
#ifdef TBT_HAVE_POSTGRES
    return ResultsStore(OpenPostgres(location, access), access);
#else
    throw Exception("--db: this tbtbench was built without PostgreSQL (libpq); name a SQLite file instead");
#endif
  }
  // StoreFile has a value here, because a PostgreSQL URL has returned or thrown above.
  const std::string path = *StoreFile(location);
  if (location.empty() && access == StoreAccess::Write) {
    // The default folder is ours to make; a folder named with --db is not.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error) throw Exception("Cannot make the folder of the results database " + path + ": " + error.message());
  }
  const SqliteFiles before(path);
  try {
    // The store's constructor can refuse the database after the open has made files, so both steps
    // stand inside the try.
    return ResultsStore(OpenSqlite(path, access), access);
  } catch (...) {
    before.RemoveMade();
    throw;
  }
}

}  // namespace tbt
