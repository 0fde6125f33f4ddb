#include "app/cli/results_output.h"

#include <algorithm>
#include <iterator>

#include "app/cli/even_frame.h"
#include "app/cli/result_csv.h"
#include "app/cli/result_json.h"
#include "app/cli/result_markdown.h"
#include "app/cli/speedup_table.h"
#include "app/cli/stats_table.h"

namespace tbt {
namespace {

std::string TableText(const ResultSet& results, const ComparisonSet* against, bool verbose) {
  std::string text;
  // Tables one after another are set apart by an empty line.
  const auto add = [&text](const std::vector<std::string>& lines) {
    if (!text.empty()) text += '\n';
    for (const std::string& line : EvenFrame(lines)) text += line + '\n';
  };
  // The plain table of a single run stays as the window shows it; among
  // several, each table names its run, which would else be told only on
  // standard error.
  const bool several = results.Runs.size() > 1;
  std::vector<TargetRun> medians;
  for (const TargetResults& run : results.Runs) {
    if (run.Table.empty() || results.Context.Repeat > 0) add(StatsTable(run, results.Context));
    else add(several ? NamedPlainTable(run, results.Context) : run.Table);
    medians.push_back({run.Target, {}, run.Threads});
    for (const RowSeries& s : run.Rows) medians.back().Rows.push_back(s.Row);
  }
  // Instruction sets compared at the first thread count, thread counts on
  // each instruction set.
  const auto runsWhere = [&medians](auto same) {
    std::vector<TargetRun> chosen;
    std::copy_if(medians.begin(), medians.end(), std::back_inserter(chosen), same);
    return chosen;
  };
  const std::vector<TargetRun> firstCount = runsWhere(
      [&](const TargetRun& r) { return !medians.empty() && r.Threads == medians.front().Threads; });
  if (firstCount.size() > 1) add(SpeedupTable(firstCount, kPlainCppRows));
  for (const TargetRun& run : firstCount) {
    const std::vector<TargetRun> counts = runsWhere([&](const TargetRun& r) { return r.Target == run.Target; });
    if (counts.size() > 1) add(ScalingTable(counts));
  }
  if (verbose)
    for (const TargetResults& run : results.Runs) add(DetailsTable(run));
  if (against) add(ComparisonTable(*against));
  return text;
}

}  // namespace

std::string FormatResults(const ResultSet& Results, const ComparisonSet* Against, ResultFormat Format, bool Verbose) {
  const Comparison* gated = Against ? &Against->Gated() : nullptr;
  switch (Format) {
    case ResultFormat::Json: return ResultsToJson(Results, gated);
    case ResultFormat::Csv: return ResultsToCsv(Results, gated);
    case ResultFormat::Markdown: return ResultsToMarkdown(Results, gated);
    case ResultFormat::Table: break;
  }
  return TableText(Results, Against, Verbose);
}

}  // namespace tbt
