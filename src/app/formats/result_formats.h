// The formats a result can be written in, in one table: each one's name as
// --format takes it, the option that writes it to a file beside the main
// output, and its writer.
#pragma once

#include <array>
#include <string>

#include "app/results/compare.h"
#include "app/results/results.h"

namespace tbt {

struct ResultFormat {
  const char* Name;        // as --format takes it
  const char* Title;       // as help texts name it
  const char* FileOption;  // that writes it beside the main output; none for the table
  // The whole text. Json, Csv, Markdown hold the comparison the gate judges
  // (Against->Gated ()); the table shows every compared result, and with
  // Verbose the checksums and frame times.
  std::string (*Write)(const ResultSet& Results, const ComparisonSet* Against, bool Verbose);
};

// Table: per instruction set the plain run's table as the benchmark
// renders it, named by its run and seed where there are several (or, for
// repeated or saved runs, the table of medians); the speed-up table when
// there are several instruction sets; with Verbose the checksums and frame
// times; the comparison of every compared result when there is one. Each
// table's lines have one length (EvenFrame), and tables are set apart by an
// empty line.
std::string ResultsToTable(const ResultSet& Results, const ComparisonSet* Against, bool Verbose);

// Every format, the default (the table) first.
extern const std::array<ResultFormat, 4> kResultFormats;

// The format of that name; none for another name.
const ResultFormat* FormatNamed(const std::string& Name);

}  // namespace tbt
