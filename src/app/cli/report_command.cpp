/*
 * Declares the report subcommand and carries it out, turning saved results and recorded runs into
 * one HTML page. Both halves share one ReportOptions: parsing fills it, the final callback settles
 * FromDatabase and refuses an output that would overwrite a source, and RunReportCommand then
 * reads it. The recorded runs reach that last step as an argument, already loaded.
 */
#include "app/cli/report_command.h"

#include <iostream>
#include <utility>

#include "app/cli/result_outputs.h"
#include "app/cli/same_file.h"
#include "app/core/printable_text.h"
#include "app/formats/html_report.h"
#include "app/formats/result_json.h"
#include "app/history/results_store.h"
#include "platform/errors.h"
#include "platform/file_io.h"

namespace tbt {

CLI::App* AddReportCommand(CLI::App& app, ReportOptions& o) {
  CLI::App* report = app.add_subcommand(
      "report",
      "Write saved JSON results (and with --db the recorded runs) as one HTML page that opens offline: the context of "
      "each run, per test a "
      "bar chart of frames per second by instruction set, threads and run, a trend over time when the runs come "
      "from several dates, and sortable tables of every figure");
  report->add_option("results", o.Inputs, "Results saved with --json or --format json, in the order shown")
      ->check(CLI::ExistingFile)
      ->type_name("FILE.json...");
  auto* output =
      report->add_option("--output,-o", o.Output, "The HTML file to write")
          ->required()
          ->check([](const std::string& name) { return name.empty() ? "a file name must not be empty" : ""; })
          ->type_name("FILE");
  // The value is optional, so a bare --db leaves o.Db empty; whether the option was given is read
  // from its count in the callback, not from the text.
  auto* db = report
                 ->add_option("--db", o.Db,
                              "Also every recorded run, first, from this results database (a SQLite file or a "
                              "postgresql:// URL; the default file when no value is given)")
                 ->expected(0, 1)
                 ->type_name("[FILE|URL]");
  for (CLI::Option* option : report->get_options()) option->group("Report");
  // This sees just the options already on app, so the app's own must be declared before this call
  // to be refused beside report.
  for (CLI::Option* option : app.get_options())
    if (option->get_name() != "--help" && option->get_name() != "--version") report->excludes(option);
  // The callback runs after parsing and holds o by reference, so o must outlive the parse.
  report->final_callback([&o, output, db] {
    o.FromDatabase = db->count() > 0;
    if (o.Inputs.empty() && !o.FromDatabase) throw CLI::RequiredError("saved results (FILE.json...) or --db");
    // Checked here because both names are known only now, whatever their order on the command
    // line.
    for (const std::string& input : o.Inputs)
      if (SameFile(input, o.Output))
        throw CLI::ValidationError(output->get_name(), "names the input " + input + "; the write would replace it");
    std::optional<std::string> store;
    try {
      if (o.FromDatabase) store = StoreFile(o.Db);
    } catch (const Exception&) {
      // No default path: opening the store says so.
    }
    if (store && SameFile(*store, o.Output))
      throw CLI::ValidationError(output->get_name(),
                                 "names the results database " + *store + "; the write would replace it");
  });
  return report;
}

std::string ReadChartLibrary(const std::string& Path) {
  try {
    const std::vector<uint8_t> bytes = ReadWholeFile(Path);
    return {bytes.begin(), bytes.end()};
  } catch (const std::exception& e) {
    throw Exception(std::string("The HTML report inlines Chart.js, which Debian's package libjs-chart.js installs: ") +
                    e.what());
  }
}

int RunReportCommand(const ReportOptions& o, std::vector<ResultSet> recorded) {
  // Comes first, so that an unwritable output is reported before the inputs are read.
  CheckWritable(o.Output);
  // sources and runs are matched by index; the size is taken before recorded is moved from. Two
  // recorded runs and one file give "recorded", "recorded" and the file's name.
  std::vector<std::string> sources(recorded.size(), "recorded");
  std::vector<ResultSet> runs = std::move(recorded);
  for (const std::string& input : o.Inputs) {
    runs.push_back(ReadResultsFile(input));
    sources.push_back(EscapedText(ResultFileName(input)));
  }
  const std::string html = ReportHtml(runs, sources, ReadChartLibrary());
  // Reached once every input and the chart library have been read, so a failure there raises
  // before the page is written.
  WriteWholeFile(o.Output, reinterpret_cast<const uint8_t*>(html.data()), html.size());
  std::cerr << "Written " << o.Output << std::endl;
  return 0;
}

}  // namespace tbt
