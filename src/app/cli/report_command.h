// tbtbench report: saved JSON results, and the runs recorded in a results
// database, as one self-contained HTML page.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "app/results/results.h"

namespace tbt {

struct ReportOptions {
  std::vector<std::string> Inputs;  // saved JSON results, in the order shown
  std::string Output;               // the HTML file
  // The recorded runs come first, from the database at Db (a SQLite file or
  // a PostgreSQL URL; empty for the default file).
  bool FromDatabase = false;
  std::string Db;
};

// Where Debian's libjs-chart.js keeps Chart.js, which the page inlines.
inline constexpr const char* kChartLibraryPath = "/usr/share/javascript/chart.js/chart.min.js";

// Adds the "report" subcommand to app, parsed into options. It takes none of
// app's own options: they are about measuring.
CLI::App* AddReportCommand(CLI::App& app, ReportOptions& options);

// Chart.js's code. Raises an Exception that names the file and the package
// that installs it when it cannot be read.
std::string ReadChartLibrary(const std::string& Path = kChartLibraryPath);

// Reads every input, writes the page of the recorded runs (loaded by the
// caller, oldest first) and the inputs whole, and names it on standard
// error. Errors are raised to the caller; returns the exit status.
int RunReportCommand(const ReportOptions& Options, std::vector<ResultSet> Recorded = {});

}  // namespace tbt
