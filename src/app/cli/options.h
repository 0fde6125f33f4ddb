// tbtbench's command-line options: what they hold and how they are parsed.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/chart/chart_axis.h"
#include "app/core/bench_core.h"
#include "app/formats/result_formats.h"
#include "platform/errors.h"

namespace tbt {

// A file that gets the results in one format beside the main output
// (--json, --csv, --markdown).
struct ResultFile {
  const ResultFormat* Format;
  std::string Path;
};

// The command line as typed values: every option is parsed once, when the
// command line is, and its users read these fields only.
struct CliOptions {
  BenchOptions Bench;
  std::string Isa;         // one instruction set, "all", or empty for the best
  std::string ExportFile;  // render one frame there instead of running
  int32_t Repeat = 0;      // timed runs after a warm-up; 0: one plain run
  const ResultFormat* Format = &kResultFormats.front();
  std::string Output;  // the results go there instead of standard output
  // Saved JSON results to compare with, in order; the first is the baseline.
  std::vector<std::string> Compare;
  // Another build of tbtbench, measured in rounds alternating with this one
  // and compared with it; empty for none.
  std::string Against;
  bool CrossMatch = false;                         // compare rows without their like with another run
  std::optional<double> FailAbove;                 // percent a row may get slower
  TestSet Tests = TestSet().set();                 // chosen by --only; all by default
  std::vector<int32_t> Threads = {1};              // counts of --threads in order, "all" as every core
  std::string Chart;                               // an .svg or .png file
  ChartScale ChartAxisScale = ChartScale::Linear;  // of the chart's value axis
  std::string Input;                               // saved JSON results to use instead of running
  bool Verbose = false;                            // checksums and frame times in the table
  bool Progress = false;                           // progress lines even when not on a terminal
  std::optional<int32_t> Pin;                      // the one processor to measure on
  // Files that get the results in other formats, beside the main output.
  std::vector<ResultFile> Files;
  bool Record = false;  // store the result in the results database
  std::string Db;       // that database: a SQLite file or a PostgreSQL URL; empty for the default file
};

// The rounds of --against without --repeat.
inline constexpr int32_t kDefaultRounds = 20;

// The exit status of a command line that cannot be parsed or is refused.
inline constexpr int kUsageExitStatus = 2;

// A command line refused once its command runs (a history filter value
// that no recorded row has): it exits with kUsageExitStatus too.
class EUsage : public Exception {
 public:
  using Exception::Exception;
};

// A whole number from Min to Max, digits only (no sign, spaces, base prefix
// or leading zero), else refused with what to type instead.
int32_t NumberInRange(const std::string& Option, const std::string& Text, int32_t Min, int32_t Max);

// The tests by number and name, as --only takes them: "1 noise-256, ...".
std::string TestList();
// The refusal of an unknown test name, with the nearest name when one is
// near, and the list.
std::string UnknownTestMessage(const std::string& Name);

// Declares every option on the app, parsed into the fields of options. A
// value that cannot be parsed raises CLI::ValidationError naming its option.
void AddOptions(CLI::App& app, CliOptions& options);

}  // namespace tbt
