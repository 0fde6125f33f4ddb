#include "app/formats/result_csv.h"

#include <charconv>
#include <sstream>
#include <string_view>

#include "app/core/work_checksum.h"

namespace tbt {
namespace {

// A text cell as RFC 4180 writes it, quoted where it holds a separator, a
// quote or a line break. A cell that a spreadsheet would take for a formula
// (it starts with =, +, -, @, a tab or a carriage return) gets a leading '
// and quotes, as spreadsheet-safe CSV writers do, so that opening the file
// never runs what a saved result's names hold.
std::string Quoted(const std::string& field) {
  const bool formula = !field.empty() && std::string_view("=+-@\t\r").find(field[0]) != std::string_view::npos;
  if (!formula && field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = formula ? "\"'" : "\"";
  for (const char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// The shortest text that reads back as the same double.
std::string Number(double value) {
  char text[400];  // the longest fixed form of a double
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
  return std::string(text, end);
}

std::string Optional(const std::optional<double>& value) { return value ? Number(*value) : ""; }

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
  size_t compared = 0;
  for (const TargetResults& run : Results.Runs)
    for (const RowSeries& s : run.Rows) {
      const RowResult& r = s.Row;
      const auto frame = [&](double FramePercentiles::*field) {
        return s.Frames ? Number((*s.Frames).*field) : std::string();
      };
      out << Quoted(run.Target) << ',' << run.Threads << ',' << Results.Context.Seed << ',' << Quoted(r.Test) << ','
          << Quoted(r.Routine) << ',' << r.Width << ',' << r.Height << ',' << r.Count << ',' << s.Seconds.size() << ','
          << Number(r.Seconds) << ',' << Number(s.MinSeconds()) << ',' << Number(s.MaxSeconds()) << ',' << Number(r.Fps)
          << ',' << Optional(r.PixelsPerSecond()) << ',' << ChecksumText(r.Checksum) << ','
          << frame(&FramePercentiles::P50) << ',' << frame(&FramePercentiles::P95) << ','
          << frame(&FramePercentiles::P99) << ',' << frame(&FramePercentiles::Max) << ','
          << (s.FractionOfLimit() ? Number(r.LimitPixelsPerSecond) : "") << ',' << Optional(s.FractionOfLimit()) << ','
          << Optional(s.ReferenceCyclesPerPixel(Results.Context.TscHz));
      if (Against) {
        // The comparison holds one row per row of the results, in order.
        const RowComparison& c = Against->Rows.at(compared++);
        out << ',' << (c.OldFps > 0 ? Number(c.OldFps) : "") << ',' << Optional(c.Ratio) << ','
            << Quoted(c.MatchedWith);
        if (Against->GatePercent) out << ',' << (c.Verdict ? GateVerdictText(*c.Verdict) : "");
      }
      out << "\n";
    }
  return out.str();
}

}  // namespace tbt
