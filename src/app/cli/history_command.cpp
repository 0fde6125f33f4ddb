#include "app/cli/history_command.h"

#include <iostream>
#include <regex>

#include "app/cli/standard_output.h"
#include "app/core/bench_core.h"
#include "app/history/history_table.h"

namespace tbt {
namespace {

// A test as --only takes it (number or name), else its title as stored.
std::string TestTitleOf(const std::string& text) {
  for (size_t i = 0; i < kTestCount; ++i)
    if (text == std::to_string(i + 1) || text == kTests[i].Name) return TestTitle(i);
  return text;
}

}  // namespace

CLI::App* AddHistoryCommand(CLI::App& app, HistoryOptions& o) {
  CLI::App* history = app.add_subcommand(
      "history",
      "Print each recorded row's median time per run with its spread, and flag a step: the newest run "
      "outside what the earlier runs' noise explains");
  HistoryFilter& f = o.Filter;
  const std::string group = "History";
  history
      ->add_option("--db", o.Db,
                   "The results database: a SQLite file or a postgresql:// URL without a password "
                   "(default: results.sqlite in $XDG_DATA_HOME/tbtbench, ~/.local/share/tbtbench without it)")
      ->type_name("FILE|URL")
      ->group(group);
  history->add_option("--machine", f.Machine, "Only runs on this host (or processor, by its full name)")
      ->type_name("NAME")
      ->group(group);
  history
      ->add_option_function<std::string>(
          "--test", [&f](const std::string& text) { f.Test = TestTitleOf(text); },
          "Only this test, by number, name (as --only takes them) or title")
      ->type_name("TEST")
      ->group(group);
  history->add_option("--routine", f.Routine, "Only this row, by its name, such as \"Draw alpha\"")
      ->type_name("NAME")
      ->group(group);
  history->add_option("--isa", f.Isa, "Only runs on this instruction set (or \"plain C++\")")
      ->type_name("NAME")
      ->group(group);
  history->add_option("--threads", f.Threads, "Only runs on this many threads")
      ->check(CLI::Range(1, 1 << 16))
      ->type_name("N")
      ->group(group);
  history->add_option("--since", f.Since, "Only runs dated on or after this UTC date, such as 2026-12-01")
      ->check([](const std::string& text) {
        static const std::regex date(R"(\d{4}-\d{2}-\d{2}(T\d{2}:\d{2}(:\d{2})?Z?)?)");
        return std::regex_match(text, date) ? std::string() : "must be a date such as 2026-12-01";
      })
      ->type_name("DATE")
      ->group(group);
  history->get_option("--help")->group(group);
  return history;
}

int RunHistoryCommand(const HistoryOptions& o) {
  ResultsStore store = OpenResultsStore(o.Db, false);
  const std::vector<HistorySeries> history = CollectHistory(store.Load(o.Filter));
  if (history.empty()) {
    std::cerr << "No recorded row in " << store.Where() << " matches." << std::endl;
    return 0;
  }
  std::string text;
  for (const std::string& line : HistoryLines(history)) text += line + "\n";
  WriteStandardOutput(text);
  return 0;
}

std::vector<ResultSet> LoadRecordedRuns(const std::string& Db) { return OpenResultsStore(Db, false).Load(); }

void RecordResults(ResultsStore& store, const ResultSet& results) {
  const int64_t run = store.Record(results);
  std::cerr << "Recorded as run " << run << " in " << store.Where() << std::endl;
}

}  // namespace tbt
