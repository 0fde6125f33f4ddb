// The history of results: every recorded run with its context, its rows and
// every repeat's time, in SQLite or PostgreSQL under one schema. Each run is
// written in one transaction, so that a killed writer leaves no part of it
// and two writers at once both land whole.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/history/sql_connection.h"
#include "app/results/results.h"

namespace tbt {

// Which rows of which runs to load; an empty field matches everything.
struct HistoryFilter {
  std::string Machine = {};  // the host name, or the processor's name
  std::string Test = {};     // the test's title
  std::string Routine = {};  // the row's name, case aside
  std::string Isa = {};      // the instruction set, or "plain C++"
  std::optional<int32_t> Threads = {};
  std::string Since = {};  // runs dated on or after this (ISO 8601, UTC, a prefix such as 2026-12-01)
};

// Called inside a run's write transaction, after the last row and before
// the commit: a test stops the writer or the server there.
using BeforeCommitHook = std::function<void()>;

// Gives a loaded run as it may be shown, or raises an Exception to leave it
// out: the command line checks each run against the bounds of a saved
// result and makes its texts safe to print.
using RunReader = std::function<ResultSet(const ResultSet&)>;

class ResultsStore {
 public:
  // A database without tables is an empty store. A database holding
  // another program's tables is refused. For writing, the schema is brought
  // to the latest version and the connection must be able to add runs; for
  // reading, nothing is changed, and a schema older than the latest is
  // refused (writing a run brings it up to date).
  ResultsStore(std::unique_ptr<SqlConnection> Connection, StoreAccess Access);

  // Stores the result as one run and gives its number. A result already
  // stored (the same date, host, seed and rows) is refused with the run it
  // is, and so is a result whose stop was requested before the commit.
  int64_t Record(const ResultSet& Result, const BeforeCommitHook& BeforeCommit = {});

  // The runs that hold a row matching the filter, oldest first (by date,
  // then by the order they were recorded), each with its matching rows
  // only and their repeat times, as a ResultSet read from a file: no
  // rendered tables. Each run goes through Reader when one is given; a run
  // it refuses is left out and said in Skipped ("run 7: ...").
  std::vector<ResultSet> Load(const HistoryFilter& Filter = {}, const RunReader& Reader = {},
                              std::vector<std::string>* Skipped = nullptr);

  // Where the database is, for messages.
  std::string Where() const { return connection_->Where(); }

 private:
  std::unique_ptr<SqlConnection> connection_;
  bool empty_ = false;  // no tables yet: nothing to load
};

// Whether Location names a PostgreSQL database: a postgresql:// or
// postgres:// URL.
bool IsPostgresUrl(const std::string& Location);

// $XDG_DATA_HOME/tbtbench/results.sqlite, else
// ~/.local/share/tbtbench/results.sqlite.
std::string DefaultDatabasePath();

// The SQLite file Location names (the default path when it is empty); none
// for a PostgreSQL URL.
std::optional<std::string> StoreFile(const std::string& Location);

// The store at Location: a postgresql:// (or postgres://) URL, else a
// SQLite file, the default path when Location is empty. Writing makes the
// SQLite file (and, for the default path only, its folders) when missing.
// A store that cannot be opened leaves nothing behind: no file made, no
// -wal or -shm beside it.
ResultsStore OpenResultsStore(const std::string& Location, StoreAccess Access);

}  // namespace tbt
