#include "app/history/results_store.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <system_error>

#include "app/core/work_checksum.h"
#ifdef TBT_HAVE_POSTGRES
#include "app/history/postgres_connection.h"
#endif
#include "app/history/sqlite_connection.h"
#include "app/history/store_schema.h"
#include "platform/errors.h"

namespace tbt {
namespace {

SqlValue Optional(const std::optional<double>& v) { return v ? SqlValue(*v) : SqlValue(); }
SqlValue Optional(const std::optional<int32_t>& v) { return v ? SqlValue(int64_t{*v}) : SqlValue(); }
SqlValue Optional(const std::optional<std::string>& v) { return v ? SqlValue(*v) : SqlValue(); }
std::optional<double> OptionalReal(const SqlValue& v) {
  return SqlIsNull(v) ? std::nullopt : std::optional(SqlReal(v));
}

// The instruction sets are kept as one text, in order; their names hold no
// commas.
std::string JoinSets(const std::vector<std::string>& sets) {
  std::string text;
  for (const std::string& set : sets) text += (text.empty() ? "" : ",") + set;
  return text;
}
std::vector<std::string> SplitSets(const std::string& text) {
  std::vector<std::string> sets;
  std::istringstream in(text);
  for (std::string set; std::getline(in, set, ',');) sets.push_back(set);
  return sets;
}

uint64_t ChecksumFromText(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 16); }

int64_t InsertRun(SqlConnection& db, const RunContext& c) {
  const std::vector<SqlRow> id = db.Query(
      "INSERT INTO runs (tool, version, build_type, compiler, git_commit, instruction_sets, host, processor, cores, "
      "operating_system, date, seed, repeat, load_average, pinned_cpu, tsc_hz) "
      "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16) RETURNING id",
      {c.Tool, c.Version, c.BuildType, c.Compiler, Optional(c.GitCommit), JoinSets(c.InstructionSets), c.Host,
       c.Processor, int64_t{c.Cores}, c.OperatingSystem, c.Date, std::to_string(c.Seed), int64_t{c.Repeat},
       Optional(c.LoadAverage), Optional(c.PinnedCpu), Optional(c.TscHz)});
  return SqlInt(id.at(0).at(0));
}

void InsertRow(SqlConnection& db, int64_t run, int64_t targetPosition, const TargetResults& target, int64_t position,
               const RowSeries& series) {
  const RowResult& r = series.Row;
  const std::optional<FramePercentiles>& f = series.Frames;
  const auto frame = [&f](double FramePercentiles::*field) { return f ? SqlValue((*f).*field) : SqlValue(); };
  const std::vector<SqlRow> id = db.Query(
      "INSERT INTO result_rows (run_id, target_position, target, threads, position, test, routine, width, height, "
      "pixels, count, seconds, fps, checksum, limit_pixels_per_second, checksums_agree, frame_p50, frame_p95, "
      "frame_p99, frame_max) "
      "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20) "
      "RETURNING id",
      {run,
       targetPosition,
       target.Target,
       int64_t{target.Threads},
       position,
       r.Test,
       r.Routine,
       int64_t{r.Width},
       int64_t{r.Height},
       r.Pixels,
       int64_t{r.Count},
       r.Seconds,
       r.Fps,
       ChecksumText(r.Checksum),
       r.LimitPixelsPerSecond,
       int64_t{series.ChecksumsAgree},
       frame(&FramePercentiles::P50),
       frame(&FramePercentiles::P95),
       frame(&FramePercentiles::P99),
       frame(&FramePercentiles::Max)});
  const int64_t row = SqlInt(id.at(0).at(0));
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

RunContext ContextOf(const SqlRow& v) {
  RunContext c;
  c.Tool = SqlText(v[1]);
  c.Version = SqlText(v[2]);
  c.BuildType = SqlText(v[3]);
  c.Compiler = SqlText(v[4]);
  if (!SqlIsNull(v[5])) c.GitCommit = SqlText(v[5]);
  c.InstructionSets = SplitSets(SqlText(v[6]));
  c.Host = SqlText(v[7]);
  c.Processor = SqlText(v[8]);
  c.Cores = static_cast<int32_t>(SqlInt(v[9]));
  c.OperatingSystem = SqlText(v[10]);
  c.Date = SqlText(v[11]);
  c.Seed = std::strtoull(SqlText(v[12]).c_str(), nullptr, 10);
  c.Repeat = static_cast<int32_t>(SqlInt(v[13]));
  c.LoadAverage = OptionalReal(v[14]);
  if (!SqlIsNull(v[15])) c.PinnedCpu = static_cast<int32_t>(SqlInt(v[15]));
  c.TscHz = OptionalReal(v[16]);
  return c;
}

void LoadParts(SqlConnection& db, int64_t run, ResultSet& result) {
  for (const SqlRow& v : db.Query("SELECT level, type, bytes FROM caches WHERE run_id = $1 ORDER BY position", {run}))
    result.Context.Caches.push_back({static_cast<int32_t>(SqlInt(v[0])), SqlText(v[1]), SqlInt(v[2])});
  for (const SqlRow& v : db.Query("SELECT file, fnv1a64 FROM assets WHERE run_id = $1 ORDER BY position", {run}))
    result.Context.Assets.push_back(
        {SqlText(v[0]), SqlIsNull(v[1]) ? std::nullopt : std::optional(ChecksumFromText(SqlText(v[1])))});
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
  for (const SqlRow& v :
       db.Query("SELECT w.id, w.target_position, w.target, w.threads, w.test, w.routine, w.width, w.height, w.pixels, "
                "w.count, w.seconds, w.fps, w.checksum, w.limit_pixels_per_second, w.checksums_agree, w.frame_p50, "
                "w.frame_p95, w.frame_p99, w.frame_max " +
                    matching + " ORDER BY w.target_position, w.position",
                c.Params)) {
    if (SqlInt(v[1]) != targetPosition) {
      targetPosition = SqlInt(v[1]);
      TargetResults& target = result.Runs.emplace_back();
      target.Target = SqlText(v[2]);
      target.Threads = static_cast<int32_t>(SqlInt(v[3]));
    }
    RowSeries& series = result.Runs.back().Rows.emplace_back();
    RowResult& r = series.Row;
    r.Test = SqlText(v[4]);
    r.Routine = SqlText(v[5]);
    r.Width = static_cast<int32_t>(SqlInt(v[6]));
    r.Height = static_cast<int32_t>(SqlInt(v[7]));
    r.Pixels = SqlInt(v[8]);
    r.Count = static_cast<int32_t>(SqlInt(v[9]));
    r.Seconds = SqlReal(v[10]);
    r.Fps = SqlReal(v[11]);
    r.Checksum = ChecksumFromText(SqlText(v[12]));
    r.LimitPixelsPerSecond = SqlReal(v[13]);
    series.ChecksumsAgree = SqlInt(v[14]) != 0;
    if (!SqlIsNull(v[15]))
      series.Frames = FramePercentiles{SqlReal(v[15]), SqlReal(v[16]), SqlReal(v[17]), SqlReal(v[18])};
    series.Seconds = std::move(times[SqlInt(v[0])]);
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
  for (size_t t = 0; t < result.Runs.size(); ++t)
    for (size_t i = 0; i < result.Runs[t].Rows.size(); ++i)
      InsertRow(db, run, static_cast<int64_t>(t), result.Runs[t], static_cast<int64_t>(i), result.Runs[t].Rows[i]);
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
  // One snapshot: a run recorded meanwhile is seen whole or not at all.
  db.Execute(db.Dialect() == SqlDialect::Sqlite ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  try {
    for (const SqlRow& v : db.Query(
             "SELECT id, tool, version, build_type, compiler, git_commit, instruction_sets, host, processor, cores, "
             "operating_system, date, seed, repeat, load_average, pinned_cpu, tsc_hz FROM runs r WHERE r.id IN "
             "(SELECT w.run_id FROM result_rows w JOIN runs r ON r.id = w.run_id WHERE 1 = 1" +
                 c.Sql + ") ORDER BY r.date, r.id",
             c.Params)) {
      ResultSet& result = results.emplace_back();
      result.Context = ContextOf(v);
      LoadParts(db, SqlInt(v[0]), result);
      LoadRows(db, SqlInt(v[0]), filter, result);
    }
    db.Execute("COMMIT");
  } catch (...) {
    try {
      db.Execute("ROLLBACK");
    } catch (const std::exception&) {
    }
    throw;
  }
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
