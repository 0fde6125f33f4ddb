/*
 * Flattens the series into one table in which every run is a line of 15 cells and repeats its
 * series' own columns.
 */
#include "app/history/history_csv.h"

#include <sstream>

#include "app/core/csv_cell.h"

namespace tbt {

std::string HistoryToCsv(const std::vector<HistorySeries>& history) {
  std::ostringstream out;
  out << "test,routine,isa,threads,machine,date,commit,version,seconds_median,seconds_min,seconds_max,verdict,change,"
         "band,earlier_runs\n";
  for (const HistorySeries& s : history)
    for (size_t i = 0; i < s.Points.size(); ++i) {
      const HistoryPoint& p = s.Points[i];
      out << CsvText(s.Test) << ',' << CsvText(s.Routine) << ',' << CsvText(s.Target) << ',' << s.Threads << ','
          << CsvText(s.Machine) << ',' << CsvText(p.Date) << ',' << CsvText(p.Commit) << ',' << CsvText(p.Version)
          << ',' << CsvNumber(p.Time.Median) << ',' << CsvNumber(p.Time.Fastest) << ',' << CsvNumber(p.Time.Slowest);
      // Points run oldest first, so the last one is the newest run, which the finding is about.
      if (i + 1 == s.Points.size()) {
        const bool judged = s.Step.Verdict != StepVerdict::TooFewRuns;
        out << ',' << StepWord(s.Step) << ',' << (judged ? CsvNumber(s.Step.Change) : "") << ','
            << (judged ? CsvNumber(s.Step.Band) : "") << ',' << s.Step.EarlierRuns;
      } else {
        // Four commas add four empty cells to the eleven before them, which keeps the line as wide
        // as the header.
        out << ",,,,";
      }
      out << "\n";
    }
  return out.str();
}

}  // namespace tbt
