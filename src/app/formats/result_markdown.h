// Results as a Markdown table, for issues, pull requests and wikis.
#pragma once

#include <string>

#include "app/results/compare.h"
#include "app/results/results.h"

namespace tbt {

// A heading line naming the machine and the run, then one table row per row
// of six columns at most, to be read in a pull request without scrolling:
// the rates, spread and fraction of the limit, or compared, the rates before
// and now, their ratio and the gate's verdict, with the baseline named by
// its commit and date; the notes and warnings below. Every other figure is
// in the JSON and CSV.
std::string ResultsToMarkdown(const ResultSet& Results, const Comparison* Against = nullptr);

}  // namespace tbt
