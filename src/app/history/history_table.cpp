/*
 * Regroups results that arrive run by run into one series per row and machine, and prints the
 * series as text tables. CollectHistory reduces each row to a HistoryPoint, then has FindStep
 * judge each finished series. NewestRuns may shorten the points afterwards, and HistoryLines sets
 * them out with SeriesHeading and StepText.
 */
#include "app/history/history_table.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "app/core/number_text.h"
#include "app/core/run_label.h"

namespace tbt {
namespace {

// The build as the table names it: the commit's first 12 digits, else the
// version.
std::string BuildOf(const HistoryPoint& p) { return p.Commit.empty() ? p.Version : p.Commit.substr(0, 12); }

// A row without recorded repeats still gives a point: its single time serves as median, fastest
// and slowest, so 1.5 s has no spread, and Repeats is 0.
HistoryPoint PointOf(const RunContext& c, const RowSeries& row) {
  const double median = row.Seconds.empty() ? row.Row.Seconds : Median(row.Seconds);
  const RunPoint time{median, row.Seconds.empty() ? median : row.MinSeconds(),
                      row.Seconds.empty() ? median : row.MaxSeconds()};
  return {.Date = c.Date,
          .Commit = c.GitCommit.value_or(""),
          .Version = c.Version,
          .Time = time,
          .Fps = row.Row.Fps,
          .Repeats = row.Seconds.size()};
}

// A text longer than the width stays whole and pushes the later columns right.
std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

}  // namespace

std::vector<HistorySeries> CollectHistory(const std::vector<ResultSet>& runs) {
  std::vector<HistorySeries> history;
  for (const ResultSet& result : runs) {
    const RunContext& c = result.Context;
    const std::string machine = c.Host.empty() ? c.Processor : c.Host;
    for (const TargetResults& target : result.Runs)
      for (const RowSeries& row : target.Rows) {
        // All five parts must match, so one routine at 1 and at 4 threads makes two series.
        const auto key = std::tie(machine, target.Target, target.Threads, row.Row.Test, row.Row.Routine);
        auto found = std::find_if(history.begin(), history.end(), [&key](const HistorySeries& s) {
          return std::tie(s.Machine, s.Target, s.Threads, s.Test, s.Routine) == key;
        });
        if (found == history.end())
          found = history.insert(history.end(),
                                 {machine, target.Target, target.Threads, row.Row.Test, row.Row.Routine, {}, {}});
        found->Points.push_back(PointOf(c, row));
      }
  }
  // The step rule needs the complete series, so it runs once every result has been read.
  for (HistorySeries& series : history) {
    std::vector<RunPoint> times;
    for (const HistoryPoint& p : series.Points) times.push_back(p.Time);
    series.Step = FindStep(times);
  }
  return history;
}

std::string SeriesHeading(const HistorySeries& s) {
  return RunLabel(s.Target, s.Threads) + " | " + s.Test + " | " + s.Routine + " | " + s.Machine;
}

std::string StepText(const StepFinding& step) {
  const std::string earlier = "the median of the " + std::to_string(step.EarlierRuns) + " earlier runs";
  const std::string noise = "their noise (" + PercentText(step.Band) + ")";
  switch (step.Verdict) {
    case StepVerdict::TooFewRuns:
      return "no verdict: " + std::to_string(step.EarlierRuns) + " earlier runs, " + std::to_string(kMinEarlierRuns) +
             " needed";
    case StepVerdict::Steady:
      // The change keeps its sign here, since this sentence does not say which way it went; a step
      // names the direction and shows the size alone.
      return std::string(StepWord(step)) + ": " + PercentText(step.Change) + " from " + earlier + ", within " + noise;
    case StepVerdict::Slower:
    case StepVerdict::Faster:
      return std::string("STEP: ") + StepWord(step) + " by " + PercentText(std::abs(step.Change)) + " than " + earlier +
             ", beyond " + noise;
  }
  return "";
}

// The cut takes the oldest runs from the front: 12 runs with a count of 10 lose the first two. A
// count of 0 leaves a series without points.
std::vector<HistorySeries> NewestRuns(std::vector<HistorySeries> history, size_t count) {
  for (HistorySeries& series : history)
    if (series.Points.size() > count) series.Points.erase(series.Points.begin(), series.Points.end() - count);
  return history;
}

std::vector<std::string> HistoryLines(const std::vector<HistorySeries>& history) {
  std::vector<std::string> lines;
  // Widths for every column but the last, which is not padded, so that padding never ends a line.
  const std::vector<size_t> widths = {21, 13, 11, 11, 11, 7, 8};
  const auto columns = [&widths](const std::vector<std::string>& cells) {
    std::string line = " ";
    for (size_t i = 0; i < cells.size(); ++i)
      line += " " + (i + 1 < cells.size() ? Padded(cells[i], widths[i]) : cells[i]);
    return line;
  };
  for (const HistorySeries& s : history) {
    if (!lines.empty()) lines.emplace_back();
    lines.push_back(SeriesHeading(s));
    lines.push_back(columns({"date", "build", "median s", "fastest s", "slowest s", "spread", "repeats", "fps"}));
    // The spread is the range over the median: 1.9 to 2.2 s around 2.0 s is 0.15. The test for a
    // median above 0 avoids a division by zero.
    for (const HistoryPoint& p : s.Points)
      lines.push_back(columns({p.Date, BuildOf(p), FormatNum(p.Time.Median, 4), FormatNum(p.Time.Fastest, 4),
                               FormatNum(p.Time.Slowest, 4),
                               PercentText(p.Time.Median > 0 ? (p.Time.Slowest - p.Time.Fastest) / p.Time.Median : 0),
                               std::to_string(p.Repeats), p.Fps > 0 ? FormatNum(p.Fps, 2) : "n/a"}));
    lines.push_back("  " + StepText(s.Step));
  }
  return lines;
}

}  // namespace tbt
