// A result compared with a saved one: per row the ratio of the frame rates,
// and their geometric mean.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/cli/results.h"

namespace tbt {

struct RowComparison {
  std::string Target, Test, Routine;
  double OldFps = 0, NewFps = 0;  // medians; 0 where unknown
  std::optional<double> Ratio;    // NewFps / OldFps: above 1 is faster; none when not comparable
};

struct Comparison {
  std::string Baseline;  // the saved result's name, as given
  std::vector<RowComparison> Rows;
  std::optional<double> GeometricMean;  // of the ratios there are
};

// Each row of Now against the row of the same test and routine in Baseline,
// on the same instruction set; when the baseline holds one instruction set
// only, against that one.
Comparison Compare(const ResultSet& Now, const ResultSet& Baseline, const std::string& BaselineName);

// What makes the ratios of Compare (Now, Baseline) measure more than the
// code: one warning for each of seed, processor, build type, asset files
// and instruction set in which the two runs differ, naming it.
std::vector<std::string> ComparabilityWarnings(const ResultSet& Now, const ResultSet& Baseline,
                                               const std::string& BaselineName);

// The rows whose time grew by more than Percent: old fps / new fps above
// 1 + Percent / 100.
std::vector<RowComparison> SlowerBeyond(const Comparison& Result, double Percent);

// Rendered as a report table, grouped by test.
std::vector<std::string> ComparisonTable(const Comparison& Result);

}  // namespace tbt
