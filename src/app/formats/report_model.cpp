/*
 * Regroups the rows of several runs by test, for the report's charts and tables. MakeReportModel
 * first collects all tests, routines and rows, then AddBars and AddTrend sort each test's rows
 * into series. Series refer to rows by their index in the test's Rows, so these must not be
 * reordered afterwards.
 */
#include "app/formats/report_model.h"

#include <algorithm>
#include <set>

#include "app/chart/bar_chart.h"
#include "app/core/run_label.h"
#include "app/core/utc_date.h"

namespace tbt {
namespace {

// The index of the item that Same picks, after adding one made by Make when
// there is none.
template <class Item, class Same, class Make>
size_t IndexOrAdd(std::vector<Item>& items, Same same, Make make) {
  // Returns an index because a reference would dangle once a later push_back moves the items. Make
  // is called just when nothing matches.
  const auto found = std::find_if(items.begin(), items.end(), same);
  if (found != items.end()) return static_cast<size_t>(found - items.begin());
  items.push_back(make());
  return items.size() - 1;
}

template <class Item>
Item Labelled(const std::string& label) {
  Item item;
  item.Label = label;
  return item;
}

// Each series of an instruction set after its first in one chart is a
// lighter tint of its hue, as in the SVG and PNG charts.
uint32_t NextColour(std::vector<std::string>& keysSoFar, const std::string& key) {
  // Counts the earlier series with the same key: the first gets shade 0, the third shade 2.
  const auto shade = static_cast<size_t>(std::count(keysSoFar.begin(), keysSoFar.end(), key));
  keysSoFar.push_back(key);
  return SeriesColour(key, shade);
}

void AddBars(TestReport& test, const std::vector<ResultSet>& runs) {
  std::vector<std::string> keys;
  for (size_t i = 0; i < test.Rows.size(); ++i) {
    ReportRow& row = test.Rows[i];
    const std::string name = RunLabel(row.Target, row.Threads);
    const std::string label = runs.size() > 1 ? "[" + std::to_string(row.Run + 1) + "] " + name : name;
    // A grown count after IndexOrAdd shows that the series is new and still needs its colour and
    // its slots.
    const size_t before = test.Bars.size();
    row.BarSeries = IndexOrAdd(
        test.Bars, [&](const BarSeries& s) { return s.Label == label; }, [&] { return Labelled<BarSeries>(label); });
    BarSeries& series = test.Bars[row.BarSeries];
    if (test.Bars.size() > before) {
      series.Colour = NextColour(keys, row.Target);
      // One empty slot per routine, which is why the test's routines must be complete before this
      // runs.
      series.Rows.resize(test.Routines.size());
    }
    const size_t routine =
        static_cast<size_t>(std::find(test.Routines.begin(), test.Routines.end(), row.Routine) - test.Routines.begin());
    // A row without a rate leaves its slot empty. If a series holds a routine twice, the later
    // measured row wins.
    if (MeasuredFps(row)) series.Rows[routine] = i;
  }
}

// Lines of one routine on one processor, instruction set and thread count,
// drawn only when the test's runs come from more than one date.
void AddTrend(TestReport& test, const std::vector<ResultSet>& runs) {
  std::set<double> dates;
  std::set<std::string> processors;
  for (const ReportRow& row : test.Rows) {
    if (const std::optional<double> ms = DateMilliseconds(runs[row.Run].Context.Date)) dates.insert(*ms);
    processors.insert(runs[row.Run].Context.Processor);
  }
  // Trend stays empty then, which the page takes as a sign to leave the chart out.
  if (dates.size() < 2) return;
  std::vector<size_t> order;
  for (size_t i = 0; i < test.Rows.size(); ++i)
    if (MeasuredFps(test.Rows[i]) && DateMilliseconds(runs[test.Rows[i].Run].Context.Date)) order.push_back(i);
  // Points follow time whatever order the runs were given in; the stable sort keeps that order
  // among equal dates. Rows without a readable date were left out above, so the dereference holds.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return *DateMilliseconds(runs[test.Rows[a].Run].Context.Date) <
           *DateMilliseconds(runs[test.Rows[b].Run].Context.Date);
  });
  std::vector<std::string> keys;
  for (const size_t i : order) {
    const ReportRow& row = test.Rows[i];
    std::string label = RunLabel(row.Target, row.Threads) + ", " + row.Routine;
    // Rates from different machines must not join into one line, so the processor becomes part of
    // the label that identifies it.
    if (processors.size() > 1) label += " on " + runs[row.Run].Context.Processor;
    const size_t before = test.Trend.size();
    const size_t line = IndexOrAdd(
        test.Trend, [&](const TrendLine& l) { return l.Label == label; }, [&] { return Labelled<TrendLine>(label); });
    if (test.Trend.size() > before) test.Trend[line].Colour = NextColour(keys, row.Target);
    test.Trend[line].Rows.push_back(i);
  }
}

}  // namespace

std::optional<double> MeasuredFps(const ReportRow& Row) {
  // Written as a negated comparison so that a NaN rate is rejected along with zero and negative
  // ones.
  if (Row.Series == nullptr || !(Row.Series->Row.Fps > 0)) return std::nullopt;
  return Row.Series->Row.Fps;
}

ReportModel MakeReportModel(const std::vector<ResultSet>& Runs) {
  ReportModel model;
  for (size_t r = 0; r < Runs.size(); ++r) {
    model.RunLabels.push_back("[" + std::to_string(r + 1) + "]");
    for (const TargetResults& run : Runs[r].Runs)
      for (const RowSeries& series : run.Rows) {
        const std::string& title = series.Row.Test;
        // This reference lasts for one pass: adding another test may move the vector's items.
        TestReport& test = model.Tests[IndexOrAdd(
            model.Tests, [&](const TestReport& t) { return t.Title == title; },
            [&] {
              TestReport added;
              added.Title = title;
              return added;
            })];
        IndexOrAdd(
            test.Routines, [&](const std::string& name) { return name == series.Row.Routine; },
            [&] { return series.Row.Routine; });
        // The row keeps a pointer into Runs, so Runs must outlive the model and stay unchanged.
        test.Rows.push_back({r, run.Target, run.Threads, series.Row.Routine, &series});
      }
  }
  for (TestReport& test : model.Tests) {
    AddBars(test, Runs);
    AddTrend(test, Runs);
  }
  return model;
}

}  // namespace tbt
