// tbtbench: the benchmark's "Go" run without a window, with repeats, result
// formats, comparisons and charts around it. The results go to standard
// output (or a file); progress and warnings go to standard error.
// "tbtbench history" reads the recorded results; "tbtbench report" turns
// saved or recorded results into an HTML page.
#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "app/cli/bench_command.h"
#include "app/cli/help_layout.h"
#include "app/cli/history_command.h"
#include "app/cli/interrupt.h"
#include "app/cli/option_suggestion.h"
#include "app/cli/options.h"
#include "app/cli/report_command.h"
#include "app/cli/standard_output.h"
#include "platform/thread.h"

int main(int argc, char** argv) {
  tbt::InterruptWatch interrupt;  // first: before any other thread starts
  CLI::App app{"Times the library's blends on noise images and a game scene, and prints the result table."};
  app.set_version_flag("--version", std::string("tbtbench ") + TBT_VERSION);
  tbt::CliOptions options;
  tbt::AddOptions(app, options);
  tbt::ReportOptions reportOptions;
  CLI::App* report = tbt::AddReportCommand(app, reportOptions);
  tbt::AddListOption(app);
  tbt::HistoryOptions historyOptions;
  const CLI::App* history = tbt::AddHistoryCommand(app, historyOptions);
  tbt::ArrangeHelp(app, tbt::HelpWidth());
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 prints the message (or the help); every usage error exits with
    // 2, as command-line tools do, not with CLI11's own codes.
    if (app.exit(e) == 0) return 0;
    std::cerr << tbt::SuggestionsAfterParse(app);
    return tbt::kUsageExitStatus;
  }

  int status = 0;
  try {
    if (*history) {
      status = tbt::RunHistoryCommand(historyOptions);
    } else if (*report) {
      std::vector<tbt::ResultSet> recorded;
      if (reportOptions.FromDatabase) recorded = tbt::LoadRecordedRuns(reportOptions.Db);
      status = tbt::RunReportCommand(reportOptions, std::move(recorded));
    } else {
      tbt::InterruptibleCounter counter;
      status = tbt::RunBenchCommand(options, counter);
    }
  } catch (const tbt::EOutputClosed&) {
    status = 128 + SIGPIPE;  // the reader has gone: nobody to tell
  } catch (const tbt::EUsage& e) {
    std::cerr << e.what() << std::endl;
    status = tbt::kUsageExitStatus;
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    status = 1;
  }
  tbt::ShutdownThreads();  // a worker still rendering ends before the program
  return tbt::InterruptWatch::ExitStatus(status);
}
