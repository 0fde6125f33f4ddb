// Where a result goes, planned from the options before anything is
// measured. Each output checks what it needs when it is made (a path it may
// write, the results database opened and brought to its schema); after the
// run each prepares its bytes with nothing written, and only once every one
// has prepared are they all committed, so that an output that fails (a
// chart too large to draw) leaves every file as it was.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/cli/options.h"
#include "app/results/compare.h"
#include "app/results/results.h"

namespace tbt {

// What the outputs are made from.
struct FinishedRun {
  const ResultSet& Results;                // measured, or read with --input
  const std::vector<ResultSet>& Compared;  // the --compare results, in order
  const ComparisonSet* Comparison;         // none without --compare
};

class ResultOutput {
 public:
  virtual ~ResultOutput() = default;
  // Makes the output's bytes; writes nothing. Raises when it cannot.
  virtual void Prepare(const FinishedRun& Run) = 0;
  // Writes what Prepare made. Raises on failure.
  virtual void Commit() = 0;
};

using ResultOutputs = std::vector<std::unique_ptr<ResultOutput>>;

// In the order they are committed: the main text (standard output or
// --output), each --json, --csv, --markdown file, the --chart, the warnings
// on standard error, the --record store.
ResultOutputs PlanOutputs(const CliOptions& Options);

// The name of a saved result's file, as tables and charts show it.
std::string ResultFileName(const std::string& Path);

// Prepares every output, then commits them in order.
void WriteOutputs(const ResultOutputs& Outputs, const FinishedRun& Run);

}  // namespace tbt
