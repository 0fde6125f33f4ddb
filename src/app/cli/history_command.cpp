/*
 * Reads recorded benchmark runs from the results store and prints each row's history as text, JSON
 * or CSV. AddHistoryCommand binds the subcommand's options to a HistoryOptions, turning test
 * names, dates and formats into their stored form while the command line is parsed;
 * RunHistoryCommand then opens the store, loads the matching runs, collects them into series and
 * writes the document to standard output. Warnings, the notice of an empty history and the rows
 * that stepped slower go to standard error, so the document stays parseable. LoadRecordedRuns
 * shares the same checked loading, without a filter.
 */
#include "app/cli/history_command.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/cli/bench_command.h"
#include "app/cli/options.h"
#include "app/cli/standard_output.h"
#include "app/core/ascii_case.h"
#include "app/core/bench_core.h"
#include "app/core/printable_text.h"
#include "app/core/text_join.h"
#include "app/core/utc_date.h"
#include "app/formats/result_json.h"
#include "app/history/history_csv.h"
#include "app/history/history_json.h"
#include "app/history/history_table.h"

namespace tbt {
namespace {

// A test's title, from its number or name (as --only takes them) or the
// title itself, case aside; none for another text.
std::optional<std::string> TestTitleOf(const std::string& text) {
  // Numbers are compared as text and count from 1: "1" gives the title of kTests[0], while "0" and
  // "01" match no number.
  const std::string typed = AsciiLower(text);
  for (size_t i = 0; i < kTestCount; ++i)
    if (typed == std::to_string(i + 1) || typed == AsciiLower(kTests[i].Name) || typed == AsciiLower(TestTitle(i)))
      return TestTitle(i);
  return std::nullopt;
}

// How a filter value meets the recorded names: as the store's query does.
enum class Match { Exact, CaseAside };

// With nothing matching, each filter value that no recorded row has is a
// mistake rather than an empty history: it is refused, naming what the
// store has.
void CheckFilterValues(ResultsStore& store, const HistoryFilter& filter) {
  // Loaded without the filter, since the values are looked for in the whole store. That is a
  // second full read, made only once the filtered history came out empty.
  std::set<std::string> machines, isas, tests, routines, threads;
  for (const ResultSet& run : store.Load()) {
    // Host and processor share one set because --machine takes either.
    machines.insert({run.Context.Host, run.Context.Processor});
    for (const TargetResults& target : run.Runs) {
      isas.insert(target.Target);
      threads.insert(std::to_string(target.Threads));
      for (const RowSeries& s : target.Rows) {
        tests.insert(s.Row.Test);
        routines.insert(s.Row.Routine);
      }
    }
  }
  const auto check = [](const char* option, const std::string& value, const std::set<std::string>& known,
                        Match match = Match::Exact) {
    const auto matches = [&](const std::string& name) {
      return match == Match::Exact ? name == value : AsciiLower(name) == AsciiLower(value);
    };
    // An empty value is an option not given, and an empty store has no names to offer, so neither
    // is refused. Each value is checked on its own: an instruction set and a routine that are both
    // recorded, but never in the same run, pass here and leave a plain empty history.
    if (value.empty() || known.empty() || std::any_of(known.begin(), known.end(), matches)) return;
    // These runs were loaded without LoadChecked's round trip, so their names are made printable
    // here before they reach the terminal.
    std::vector<std::string> names;
    for (const std::string& name : known) names.push_back(PrintableText(name));
    throw EUsage(std::string(option) + " " + PrintableText(value) + ": no recorded run has it; the store holds " +
                 Join(names, ", "));
  };
  // --since is not among the checks: a date after the newest run is a valid question with an empty
  // answer.
  check("--machine", filter.Machine, machines);
  check("--isa", filter.Isa, isas);
  check("--test", filter.Test, tests);
  check("--routine", filter.Routine, routines, Match::CaseAside);
  check("--threads", filter.Threads ? std::to_string(*filter.Threads) : "", threads);
}

}  // namespace

// The callbacks keep references to o and to its Filter, so o must outlive the parsing of app.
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
          "--test",
          [&f](const std::string& text) {
            // The filter holds the full title whichever form was typed, as recorded rows carry the
            // title and not the number or name.
            const std::optional<std::string> title = TestTitleOf(text);
            if (!title) throw CLI::ValidationError("--test", UnknownTestMessage(text));
            f.Test = *title;
          },
          "Only this test, by number, name (as --only takes them) or title, case aside")
      ->type_name("TEST")
      ->group(group);
  history->add_option("--routine", f.Routine, "Only this row, by its name, case aside, such as \"Draw alpha\"")
      ->type_name("NAME")
      ->group(group);
  history->add_option("--isa", f.Isa, "Only runs on this instruction set (or \"plain C++\")")
      ->type_name("NAME")
      ->group(group);
  history->add_option("--threads", f.Threads, "Only runs on this many threads")
      ->check(CLI::Range(1, 1 << 16))
      ->type_name("N")
      ->group(group);
  history
      ->add_option_function<std::string>(
          "--since",
          [&f](const std::string& text) {
            // Whole, so that it compares with the stored dates as an instant.
            const std::optional<std::string> date = WholeUtcDate(text);
            if (!date)
              throw CLI::ValidationError("--since",
                                         "must be a date such as 2026-12-01 or 2026-12-01T05:00, not \"" + text + "\"");
            f.Since = *date;
          },
          "Only runs dated on or after this UTC date, such as 2026-12-01")
      ->type_name("DATE")
      ->group(group);
  history
      ->add_option_function<std::string>(
          "--last",
          [&o](const std::string& text) {
            o.Last = NumberInRange("--last", text, 1, std::numeric_limits<int32_t>::max());
          },
          "Show only the newest N runs of each row; the step is still judged against the runs before them")
      ->type_name("N")
      ->group(group);
  history
      ->add_option_function<std::string>(
          "--format",
          [&o](const std::string& text) {
            const std::string name = AsciiLower(text);
            if (name == "text") o.Format = HistoryFormat::Text;
            else if (name == "json") o.Format = HistoryFormat::Json;
            else if (name == "csv") o.Format = HistoryFormat::Csv;
            else
              throw CLI::ValidationError("--format", "must be text, json or csv, not \"" + PrintableText(text) + "\"");
          },
          "How the history is written: text (default), json or csv, each row with its runs and the step verdict")
      ->type_name("text|json|csv")
      ->group(group);
  history
      ->add_flag("--fail-on-step", o.FailOnStep,
                 "Exit with status " + std::to_string(kSlowerExitStatus) +
                     " when the newest run of a shown row is a step to slower, naming those rows on "
                     "standard error (a faster step passes): for a nightly job")
      ->group(group);
  // get_option raises when the option is missing; the subcommand takes its --help from app when it
  // is created, so app must still have its help flag at that point.
  history->get_option("--help")->group(group);
  return history;
}

namespace {

// The runs matching Filter, each as a saved result would read back (the
// same bounds, texts safe to print); the others said and left out.
std::vector<ResultSet> LoadChecked(ResultsStore& store, const HistoryFilter& filter) {
  std::vector<std::string> skipped;
  std::vector<ResultSet> runs = store.Load(
      filter, [](const ResultSet& run) { return ResultsFromJson(ResultsToJson(run), "a recorded run"); }, &skipped);
  for (const std::string& reason : skipped) std::cerr << "Warning: left out " << reason << std::endl;
  return runs;
}

// The history as Format writes it.
std::string HistoryDocument(const std::vector<HistorySeries>& history, HistoryFormat format) {
  switch (format) {
    case HistoryFormat::Json: return HistoryToJson(history);
    case HistoryFormat::Csv: return HistoryToCsv(history);
    // Text leaves the switch and is built below; with no default case, compilers can warn about a
    // format added to the enum but not handled here.
    case HistoryFormat::Text: break;
  }
  std::string text;
  for (const std::string& line : HistoryLines(history)) text += line + "\n";
  return text;
}

// --fail-on-step's status: kSlowerExitStatus when the newest run of a row
// stepped slower, each such row named on standard error; a faster step, or
// a row the rule cannot judge, passes.
int StepStatus(const std::vector<HistorySeries>& history) {
  // Counts rows, not runs: with 2 of 5 rows stepped slower, two headings are printed, then a
  // summary saying 2 of 5, and the status is kSlowerExitStatus. An empty history gives 0.
  size_t slower = 0;
  for (const HistorySeries& s : history)
    if (s.Step.Verdict == StepVerdict::Slower) {
      std::cerr << SeriesHeading(s) << ": " << StepText(s.Step) << std::endl;
      ++slower;
    }
  if (slower == 0) return 0;
  std::cerr << "--fail-on-step: the newest run stepped slower in " << slower << " of " << history.size() << " rows"
            << std::endl;
  return kSlowerExitStatus;
}

}  // namespace

int RunHistoryCommand(const HistoryOptions& o) {
  ResultsStore store = OpenResultsStore(o.Db, StoreAccess::Read);
  std::vector<HistorySeries> history = CollectHistory(LoadChecked(store, o.Filter));
  if (history.empty()) {
    // Raises EUsage for a mistyped value, which ends the command before any document is written.
    CheckFilterValues(store, o.Filter);
    // Said on standard error: JSON and CSV still write their document, without rows.
    std::cerr << "No recorded row in " << store.Where() << " matches." << std::endl;
  }
  // Trimmed only after CollectHistory has seen every matching run, so the verdict still rests on
  // runs that are no longer shown. Trimming the loaded runs instead would change the verdicts.
  if (o.Last) history = NewestRuns(std::move(history), *o.Last);
  WriteStandardOutput(HistoryDocument(history, o.Format));
  // The document is already written by now, so a failing job still has its full output.
  return o.FailOnStep ? StepStatus(history) : 0;
}

// The empty filter takes every run; those that fail the check are warned about and left out, as
// for the history.
std::vector<ResultSet> LoadRecordedRuns(const std::string& Db) {
  ResultsStore store = OpenResultsStore(Db, StoreAccess::Read);
  return LoadChecked(store, {});
}

}  // namespace tbt
