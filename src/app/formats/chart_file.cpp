/*
 * Turns results into a bar chart and prepares it as an SVG or PNG file. ChartOfResults flattens
 * the runs into series; ChartFile's constructor refuses unsuitable charts, then renders into
 * memory, so that Save has nothing left to do but write. Both test path_ for the PNG ending, and
 * must agree on it, since one of svg_ and pixels_ stays empty.
 */
#include "app/formats/chart_file.h"

#include <utility>
#include "platform/errors.h"

#include "app/chart/chart_drawing.h"
#include "app/core/image_file.h"
#include "app/core/printable_text.h"
#include "app/core/run_label.h"
#include "platform/memory_stream.h"

namespace tbt {

BarChart ChartOfResults(const std::vector<NamedResults>& Results) {
  std::vector<ChartSeries> series;
  for (const NamedResults& result : Results)
    for (const TargetResults& run : result.Results->Runs) {
      // The names come from the command line and may hold any bytes.
      const std::string name = RunLabel(run.Target, run.Threads);
      ChartSeries s{Results.size() > 1 ? EscapedText(result.Name) + " " + name : name, {}, run.Target};
      for (const RowSeries& row : run.Rows) s.Rows.push_back(row.Row);
      series.push_back(std::move(s));
    }
  return MakeBarChart(series);
}

ChartFile::ChartFile(const BarChart& Chart, ChartScale Scale, std::string Path) : path_(std::move(Path)) {
  // A throw here leaves no object to call Save on, so an existing file at the path stays
  // untouched.
  if (Chart.Groups.empty())
    throw Exception(
        "A chart of fill rates has nothing to draw: no row has one (the game scene has none). "
        "Nothing was written.");
  // The limits are inclusive: 16 series and 32 rows pass, 17 or 33 throw, before layout spends
  // memory on them.
  if (Chart.SeriesNames.size() > kMaxChartSeries || Chart.Groups.size() > kMaxChartGroups)
    throw Exception("A chart of " + std::to_string(Chart.SeriesNames.size()) + " series (runs) and " +
                    std::to_string(Chart.Groups.size()) + " rows cannot be read; it takes at most " +
                    std::to_string(kMaxChartSeries) + " series and " + std::to_string(kMaxChartGroups) +
                    " rows. Nothing was written.");
  const ChartPicture picture = LayOutChart(Chart, Scale);
  if (IsPngName(path_)) DrawChart(picture, pixels_);
  else svg_ = ChartToSvg(picture);
}

void ChartFile::Save() const {
  if (IsPngName(path_)) {
    SavePng(pixels_, path_);
    return;
  }
  MemoryStream file;
  file.Write(svg_.data(), static_cast<int64_t>(svg_.size()));
  file.SaveToFile(path_);
}

}  // namespace tbt
