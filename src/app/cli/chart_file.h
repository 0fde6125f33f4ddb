// The chart of a result written to a file: SVG or PNG by the name's extension.
#pragma once

#include <cstddef>
#include <string>

#include "app/chart/bar_chart.h"
#include "app/cli/results.h"
#include "pixel/tzr_bitmap.h"

namespace tbt {

// The most series and groups a chart file takes. Beyond them a chart is no
// longer read, only scrolled: 16 series are the instruction sets of a
// processor with plain C++ at two thread counts, a legend line still seen at
// once and eight colours twice; 32 groups are twice the rows of a run. Both
// bound the file and the memory drawing it takes (1000 runs made a 317 MB SVG).
inline constexpr size_t kMaxChartSeries = 16;
inline constexpr size_t kMaxChartGroups = 32;

// One series per run of the results (an instruction set, with its thread
// count where it is not 1); with a baseline, its series first, each name
// prefixed with the run's name.
BarChart ChartOfResults(const ResultSet& Results, const std::string& ResultsName, const ResultSet* Baseline,
                        const std::string& BaselineName);

// A chart laid out and drawn for its file when it is made, written by Save:
// a chart too large to draw or to read, or without a row to draw, is
// refused before any output is written. A PNG when the name ends in ".png", else SVG.
class ChartFile {
 public:
  ChartFile(const BarChart& Chart, ChartScale Scale, std::string Path);
  // Raises when the file cannot be written.
  void Save() const;

 private:
  std::string path_;
  std::string svg_;  // the SVG document, or
  TBT pixels_;       // the PNG's pixels
};

}  // namespace tbt
