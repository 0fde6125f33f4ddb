// Results as comma-separated values: a header line, then one line per row
// of each run (instruction set and thread count), for spreadsheets and
// scripts.
#pragma once

#include <string>

#include "app/results/compare.h"
#include "app/results/results.h"

namespace tbt {

// Text fields are quoted where they hold a comma, a quote or a line break;
// a comparison adds the columns fps_before, ratio and matched_with (the
// baseline's run a row was compared with under --cross-match), a gated one
// the gate's verdict.
std::string ResultsToCsv(const ResultSet& Results, const Comparison* Against = nullptr);

}  // namespace tbt
