// tbtbench's command-line options: what they hold and how they are parsed.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/bench/bench_core.h"

namespace tbt {

struct CliOptions {
  BenchOptions Bench;
  std::string Isa;         // one instruction set, "all", or empty for the best
  std::string ExportFile;  // render one frame there instead of running
  int32_t Repeat = 0;      // timed runs after a warm-up; 0: one plain run
  std::string Format = "table";
  std::string Output;      // the results go there instead of standard output
  std::string Compare;     // a saved JSON result to compare with
  std::optional<double> FailAbove;  // percent a row may get slower
  std::vector<std::string> Only;    // test names or numbers; empty: all
  std::string Chart;       // an .svg or .png file
  std::string Input;       // saved JSON results to use instead of running
  bool Verbose = false;    // checksums and frame times in the table
  bool Progress = false;   // progress lines even when not on a terminal
  std::optional<int32_t> Pin;  // the one processor to measure on
};

inline constexpr const char* kFormats[] = {"table", "json", "csv", "markdown"};

// Declares every option on the app, bound to the fields of options.
void AddOptions(CLI::App& app, CliOptions& options);

// The tests named by --only: each a name of kTestNames or its number 1 to 4;
// all of them when the list is empty. Raises CLI::ValidationError for an
// unknown name.
TestSet SelectedTests(const std::vector<std::string>& names);

}  // namespace tbt
