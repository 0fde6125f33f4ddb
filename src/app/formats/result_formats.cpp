#include "app/formats/result_formats.h"

#include <algorithm>
#include <iterator>

#include "app/formats/comparison_table.h"
#include "app/formats/even_frame.h"
#include "app/formats/result_csv.h"
#include "app/formats/result_json.h"
#include "app/formats/result_markdown.h"
#include "app/formats/speedup_table.h"
#include "app/formats/stats_table.h"

namespace tbt {

std::string ResultsToTable(const ResultSet& Results, const ComparisonSet* Against, bool Verbose) {
  std::string text;
  // Tables one after another are set apart by an empty line; each is as
  // wide as its cells need, its notes wrapped to that width.
  const auto addAsIs = [&text](const std::vector<std::string>& lines) {
    if (!text.empty()) text += '\n';
    for (const std::string& line : EvenFrame(lines)) text += line + '\n';
  };
  const auto add = [&addAsIs](const std::vector<std::string>& lines) { addAsIs(FitFrame(lines)); };
  // The plain table of a single run stays as the window shows it; among
  // several, each table names its run, which would else be told only on
  // standard error.
  const bool several = Results.Runs.size() > 1;
  std::vector<TargetRun> medians;
  for (const TargetResults& run : Results.Runs) {
    if (!run.Plain || Results.Context.Repeat > 0) add(StatsTable(run, Results.Context));
    else addAsIs(PlainTable(run, Results.Context, several));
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
  const std::vector<TargetRun> firstCount =
      runsWhere([&](const TargetRun& r) { return !medians.empty() && r.Threads == medians.front().Threads; });
  if (firstCount.size() > 1) add(SpeedupTable(firstCount, kPlainCppRows));
  for (const TargetRun& run : firstCount) {
    const std::vector<TargetRun> counts = runsWhere([&](const TargetRun& r) { return r.Target == run.Target; });
    if (counts.size() > 1) add(ScalingTable(counts));
  }
  if (Verbose)
    for (const TargetResults& run : Results.Runs) add(DetailsTable(run, Results.Context));
  if (Against) add(ComparisonTable(*Against));
  return text;
}

const std::array<ResultFormat, 4> kResultFormats = {{
    {"table", "a table", nullptr, ResultsToTable},
    {"json", "JSON", "--json",
     [](const ResultSet& r, const ComparisonSet* a, bool) { return ResultsToJson(r, a ? &a->Gated() : nullptr); }},
    {"csv", "CSV", "--csv",
     [](const ResultSet& r, const ComparisonSet* a, bool) { return ResultsToCsv(r, a ? &a->Gated() : nullptr); }},
    {"markdown", "Markdown", "--markdown",
     [](const ResultSet& r, const ComparisonSet* a, bool) { return ResultsToMarkdown(r, a ? &a->Gated() : nullptr); }},
}};

const ResultFormat* FormatNamed(const std::string& Name) {
  for (const ResultFormat& format : kResultFormats)
    if (Name == format.Name) return &format;
  return nullptr;
}

}  // namespace tbt
