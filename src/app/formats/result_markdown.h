// Results as a Markdown table, for issues, pull requests and wikis.
#pragma once

#include <string>

#include "app/results/compare.h"
#include "app/results/results.h"

namespace tbt {

// A heading line naming the machine and the run, then one table row per row
// and instruction set; a comparison adds its columns and the geometric mean.
std::string ResultsToMarkdown(const ResultSet& Results, const Comparison* Against = nullptr);

}  // namespace tbt
