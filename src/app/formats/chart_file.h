// The chart of a result written to a file: SVG or PNG by the name's extension.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/chart/bar_chart.h"
#include "app/results/results.h"
#include "pixel/tzr_bitmap.h"

namespace tbt {

// The most series and groups a chart file takes. Beyond them a chart is no
// longer read, only scrolled: 16 series are the instruction sets of a
// processor with plain C++ at two thread counts, a legend line still seen at
// once and eight colours twice; 32 groups are twice the rows of a run. Both
// bound the file and the memory drawing it takes (1000 runs made a 317 MB SVG).
inline constexpr size_t kMaxChartSeries = 16;
inline constexpr size_t kMaxChartGroups = 32;

// A result as a chart names it: its file's name, or "now" for this run.
struct NamedResults {
  std::string Name;
  const ResultSet* Results;
};

// One series per run of each result (an instruction set, with its thread
// count where it is not 1), results in order; with more than one result,
// each series' name starts with its result's name. A series' colour is its
// instruction set's.
BarChart ChartOfResults(const std::vector<NamedResults>& Results);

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
