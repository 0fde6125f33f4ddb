// tbtbench's command-line options: what they hold and how they are parsed.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/chart/chart_axis.h"
#include "app/cli/results_output.h"
#include "app/core/bench_core.h"

namespace tbt {

struct CliOptions {
  BenchOptions Bench;
  std::string Isa;         // one instruction set, "all", or empty for the best
  std::string ExportFile;  // render one frame there instead of running
  int32_t Repeat = 0;      // timed runs after a warm-up; 0: one plain run
  ResultFormat Format = ResultFormat::Table;
  std::string Output;      // the results go there instead of standard output
  std::string Compare;     // a saved JSON result to compare with
  std::optional<double> FailAbove;  // percent a row may get slower
  std::vector<std::string> Only;    // test names or numbers; empty: all
  std::vector<std::string> Threads;  // thread counts or "all"; empty: 1
  std::string Chart;       // an .svg or .png file
  ChartScale ChartAxisScale = ChartScale::Linear;  // of the chart's value axis
  std::string Input;       // saved JSON results to use instead of running
  bool Verbose = false;    // checksums and frame times in the table
  bool Progress = false;   // progress lines even when not on a terminal
  std::optional<int32_t> Pin;  // the one processor to measure on
};

// The names --format takes, in the order of ResultFormat.
inline constexpr const char* kFormatNames[] = {"table", "json", "csv", "markdown"};

// Declares every option on the app, bound to the fields of options.
void AddOptions(CLI::App& app, CliOptions& options);

// The tests named by --only: each a name of kTests or its number 1 to 4;
// all of them when the list is empty. Raises CLI::ValidationError for an
// unknown name.
TestSet SelectedTests(const std::vector<std::string>& names);

// The thread counts named by --threads, in order: each a number from 1 to
// kMaxThreads or "all" (every core); one thread when the list is empty.
inline constexpr int32_t kMaxThreads = 1024;
std::vector<int32_t> ThreadCounts(const std::vector<std::string>& names);

}  // namespace tbt
