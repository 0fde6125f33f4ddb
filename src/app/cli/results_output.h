// The results in the format the user asked for, as one text.
#pragma once

#include <string>

#include "app/cli/compare.h"
#include "app/cli/results.h"

namespace tbt {

enum class ResultFormat { Table, Json, Csv, Markdown };

// Table: per instruction set the plain run's table as the benchmark
// renders it, named by its run and seed where there are several (or, for
// repeated or saved runs, the table of medians); the
// speed-up table when there are several instruction sets; with Verbose the
// checksums and frame times; the comparison of every compared result when
// there is one.
// Each table's lines have one length (EvenFrame), and tables are set apart
// by an empty line.
// Json, Csv, Markdown: see their writers; they hold the comparison the gate
// judges (Against->Gated ()).
std::string FormatResults(const ResultSet& Results, const ComparisonSet* Against, ResultFormat Format, bool Verbose);

}  // namespace tbt
