/*
 * Builds the whole history as one ordered JSON tree, then writes it as text. HistoryToJson walks
 * the series and leaves each run to RunJson and each finding to StepJson. Both write null for a
 * missing value, so that their objects keep the same fields.
 */
#include "app/history/history_json.h"

#include <nlohmann/json.hpp>

namespace tbt {
namespace {

using Json = nlohmann::ordered_json;  // fields in the order written

Json TextOrNull(const std::string& text) { return text.empty() ? Json() : Json(text); }

Json RunJson(const HistoryPoint& p) {
  return {{"date", p.Date},
          {"commit", TextOrNull(p.Commit)},
          {"version", p.Version},
          {"seconds_median", p.Time.Median},
          {"seconds_min", p.Time.Fastest},
          {"seconds_max", p.Time.Slowest}};
}

Json StepJson(const StepFinding& step) {
  const bool judged = step.Verdict != StepVerdict::TooFewRuns;
  return {{"verdict", StepWord(step)},
          {"change", judged ? Json(step.Change) : Json()},
          {"band", judged ? Json(step.Band) : Json()},
          {"earlier_runs", step.EarlierRuns}};
}

}  // namespace

std::string HistoryToJson(const std::vector<HistorySeries>& history) {
  // An empty history gives [] this way, where a default-made Json would give null.
  Json rows = Json::array();
  for (const HistorySeries& s : history) {
    Json runs = Json::array();
    for (const HistoryPoint& p : s.Points) runs.push_back(RunJson(p));
    rows.push_back({{"test", s.Test},
                    {"routine", s.Routine},
                    {"isa", s.Target},
                    {"threads", s.Threads},
                    {"machine", s.Machine},
                    {"runs", runs},
                    {"step", StepJson(s.Step)}});
  }
  const Json doc = {{"format", "tbtbench-history"}, {"format_version", 1}, {"rows", rows}};
  // dump indents by two spaces and raises an error for a string that is not valid UTF-8.
  return doc.dump(2) + "\n";
}

}  // namespace tbt
