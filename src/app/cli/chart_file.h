// The chart of a result written to a file: SVG or PNG by the name's extension.
#pragma once

#include <string>

#include "app/chart/bar_chart.h"
#include "app/cli/results.h"

namespace tbt {

// One series per run of the results (an instruction set, with its thread
// count where it is not 1); with a baseline, its series first, each name
// prefixed with the run's name.
BarChart ChartOfResults(const ResultSet& Results, const std::string& ResultsName, const ResultSet* Baseline,
                        const std::string& BaselineName);

// A PNG when the name ends in ".png", else SVG; raises when it cannot be written.
void SaveChart(const BarChart& Chart, ChartScale Scale, const std::string& Path);

}  // namespace tbt
