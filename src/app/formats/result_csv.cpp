/*
 * Builds the whole CSV text in a string stream, taking the run's and seed's cells again for each
 * row. The header and the row code list the columns separately, in the same order, so a column
 * changed in one must change in the other. A missing value leaves its cell empty but keeps its
 * comma, so later cells stay under their headings.
 */
#include "app/formats/result_csv.h"

#include <sstream>

#include "app/core/csv_cell.h"
#include "app/core/work_checksum.h"

namespace tbt {
namespace {

// An empty cell tells a missing value from a measured 0.
std::string Optional(const std::optional<double>& value) { return value ? CsvNumber(*value) : ""; }

}  // namespace

std::string ResultsToCsv(const ResultSet& Results, const Comparison* Against) {
  std::ostringstream out;
  // Each line names its run (instruction set, thread count, seed), so that
  // lines copied out of the file still say what they measured.
  out << "isa,threads,seed,test,routine,width,height,count,runs,seconds_median,seconds_min,seconds_max,fps,"
         "pixels_per_second,checksum,frame_p50,frame_p95,frame_p99,frame_max,limit_pixels_per_second,"
         "fraction_of_limit,reference_cycles_per_pixel"
      << (Against ? ",fps_before,ratio,matched_with" : "") << (Against && Against->GatePercent ? ",verdict" : "")
      << "\n";
  // Counts on across runs: after a first run of 3 rows, the second run's first row takes
  // comparison row 3.
  size_t compared = 0;
  for (const TargetResults& run : Results.Runs)
    for (const RowSeries& s : run.Rows) {
      const RowResult& r = s.Row;
      // The member pointer picks the percentile; a row without frame times gives four empty cells.
      const auto frame = [&](double FramePercentiles::*field) {
        return s.Frames ? CsvNumber((*s.Frames).*field) : std::string();
      };
      out << CsvText(run.Target) << ',' << run.Threads << ',' << Results.Context.Seed << ',' << CsvText(r.Test) << ','
          << CsvText(r.Routine) << ',' << r.Width << ',' << r.Height << ',' << r.Count << ',' << s.Seconds.size() << ','
          << CsvNumber(r.Seconds) << ',' << CsvNumber(s.MinSeconds()) << ',' << CsvNumber(s.MaxSeconds()) << ','
          << CsvNumber(r.Fps) << ',' << Optional(r.PixelsPerSecond()) << ',' << ChecksumText(r.Checksum) << ','
          << frame(&FramePercentiles::P50) << ',' << frame(&FramePercentiles::P95) << ','
          << frame(&FramePercentiles::P99) << ',' << frame(&FramePercentiles::Max) << ','
          << (s.FractionOfLimit() ? CsvNumber(r.LimitPixelsPerSecond) : "") << ',' << Optional(s.FractionOfLimit())
          << ',' << Optional(s.ReferenceCyclesPerPixel(Results.Context.TscHz));
      if (Against) {
        // The comparison holds one row per row of the results, in order.
        const RowComparison& c = Against->Rows.at(compared++);
        // An old rate of 0 is written as an empty cell.
        out << ',' << (c.OldFps > 0 ? CsvNumber(c.OldFps) : "") << ',' << Optional(c.Ratio) << ','
            << CsvText(c.MatchedWith);
        // Tested as in the header, so an unjudged row still gets its cell.
        if (Against->GatePercent) out << ',' << (c.Verdict ? GateVerdictText(*c.Verdict) : "");
      }
      out << "\n";
    }
  return out.str();
}

}  // namespace tbt
