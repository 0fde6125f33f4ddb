// The history as JSON, for scripts and nightly jobs: each row with its runs
// and the step rule's finding on the newest.
#pragma once

#include <string>
#include <vector>

#include "app/history/history_table.h"

namespace tbt {

// {"format": "tbtbench-history", "format_version": 1, "rows": [...]}, each
// row {"test", "routine", "isa", "threads", "machine", "runs": [{"date",
// "commit", "version", "seconds_median", "seconds_min", "seconds_max"}],
// "step": {"verdict", "change", "band", "earlier_runs"}}, the verdict as
// StepWord names it. The commit of a build without one is null, and so are
// the change and band of a row with too few runs for a verdict.
std::string HistoryToJson(const std::vector<HistorySeries>& History);

}  // namespace tbt
