// How tbtbench tells about itself: --help in groups (what to run, how to
// measure, outputs, comparing, the frame export), each with an example, and
// wrapped to the terminal; and --list, the tests a run can make.
#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>

namespace tbt {

// Places every option of the app in its help group and sets the formatter
// that wraps the help to width columns, on the app and its subcommands (add
// them first).
void ArrangeHelp(CLI::App& app, size_t width);

// The terminal's width when standard output is one, else 80.
size_t HelpWidth();

// The tests with their numbers, names, sizes and counts, one per line.
std::string TestListing();

// Adds --list, which prints TestListing() and ends the program with status 0.
void AddListOption(CLI::App& app);

}  // namespace tbt
