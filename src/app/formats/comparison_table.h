// Several results compared in one text table.
#pragma once

#include <string>
#include <vector>

#include "app/results/compare.h"

namespace tbt {

// Rendered as one report table: a legend naming each result, then per row
// (grouped by run and test) the frame rate of every result and each one's
// ratio to the baseline, the gate's verdict when there is a threshold, and
// the geometric means.
std::vector<std::string> ComparisonTable(const ComparisonSet& Set);

}  // namespace tbt
