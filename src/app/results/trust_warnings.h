// Warnings about measurements that should not be trusted as they are: a busy
// machine, a processor clock that moved, rows whose runs disagree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/results/results.h"

namespace tbt {

// When the load average before the runs exceeds half the processors: other
// programs were competing for the processor and its memory.
std::vector<std::string> LoadWarnings(std::optional<double> LoadAverage, int32_t Cores);

// When the highest processor clock seen across the runs moved by more than
// a tenth of its lowest value.
std::vector<std::string> ClockWarnings(const std::vector<double>& Mhz);

// Which rows a warning about wide spreads names.
enum class SpreadDetail {
  Grouped,  // one line for all of them, when there are several
  EveryRow,
};

// Rows whose spread is wide and each row whose runs left different
// destinations. On a busy machine most rows scatter, so by default several
// wide rows are told in one line: how many of how many rows, of which runs,
// and the range of their spreads. Rows are named with their thread count
// wherever the runs differ in it.
std::vector<std::string> RowWarnings(const std::vector<TargetResults>& Runs,
                                     SpreadDetail Detail = SpreadDetail::Grouped);

// Whether a warning is one of RowWarnings' about wide spreads.
bool IsSpreadWarning(const std::string& Warning);

// What the warnings of a result read back from a file start with: they tell
// of the run that saved it, not of this one.
inline constexpr const char* kSavedRunMark = "saved run: ";

// Marks every warning of a saved result as the saved run's, once: a result
// saved again from its reading keeps one mark.
void MarkSavedWarnings(ResultSet& Saved);

}  // namespace tbt
