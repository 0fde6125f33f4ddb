#include "app/cli/results_output.h"

#include "app/cli/even_frame.h"
#include "app/cli/result_csv.h"
#include "app/cli/result_json.h"
#include "app/cli/result_markdown.h"
#include "app/cli/speedup_table.h"
#include "app/cli/stats_table.h"

namespace tbt {
namespace {

std::string TableText(const ResultSet& results, const Comparison* against, bool verbose) {
  std::string text;
  // Tables one after another are set apart by an empty line.
  const auto add = [&text](const std::vector<std::string>& lines) {
    if (!text.empty()) text += '\n';
    for (const std::string& line : EvenFrame(lines)) text += line + '\n';
  };
  std::vector<TargetRun> medians;
  for (const TargetResults& run : results.Runs) {
    add(run.Table.empty() || results.Context.Repeat > 0 ? StatsTable(run, results.Context) : run.Table);
    medians.push_back({run.Target, {}});
    for (const RowSeries& s : run.Rows) medians.back().Rows.push_back(s.Row);
  }
  if (medians.size() > 1) add(SpeedupTable(medians, kPlainCppRows));
  if (verbose)
    for (const TargetResults& run : results.Runs) add(DetailsTable(run));
  if (against) add(ComparisonTable(*against));
  return text;
}

}  // namespace

std::string FormatResults(const ResultSet& Results, const Comparison* Against, const std::string& Format,
                          bool Verbose) {
  if (Format == "json") return ResultsToJson(Results, Against);
  if (Format == "csv") return ResultsToCsv(Results, Against);
  if (Format == "markdown") return ResultsToMarkdown(Results, Against);
  return TableText(Results, Against, Verbose);
}

}  // namespace tbt
