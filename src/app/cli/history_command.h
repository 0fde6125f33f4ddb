// The command line's side of the results database: --record, and the
// history subcommand that reads what was recorded.
#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/history/results_store.h"
#include "app/results/results.h"

namespace tbt {

// How the history is written to standard output.
enum class HistoryFormat { Text, Json, Csv };

struct HistoryOptions {
  std::string Db;  // a SQLite file or a PostgreSQL URL; empty for the default file
  HistoryFilter Filter;
  std::optional<size_t> Last;  // the newest runs shown of each row; every run when none
  HistoryFormat Format = HistoryFormat::Text;
  bool FailOnStep = false;  // exit with kSlowerExitStatus when a row's newest run stepped slower
};

// Adds "history" with its filters; the returned subcommand was given when
// it is set after parsing.
CLI::App* AddHistoryCommand(CLI::App& App, HistoryOptions& Options);

// Prints each matching row's history and step verdict in the chosen
// format. Returns the exit status: with FailOnStep, kSlowerExitStatus when
// the newest run of a row stepped slower (each such row said on standard
// error); else 0, also when nothing matched (which it says there too).
int RunHistoryCommand(const HistoryOptions& Options);

// Every recorded run, oldest first, for the report: each checked against
// the bounds of a saved result, with its texts made safe to print; a run
// that is not is left out and said on standard error.
std::vector<ResultSet> LoadRecordedRuns(const std::string& Db);

}  // namespace tbt
