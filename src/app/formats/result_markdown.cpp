#include "app/formats/result_markdown.h"

#include <sstream>

#include "app/core/number_text.h"
#include "app/core/text_join.h"
#include "app/core/work_checksum.h"
#include "app/formats/stats_table.h"

namespace tbt {
namespace {

// A cell's or heading's text shown as it is: HTML's reserved characters as
// entities and Markdown's inline markup characters escaped, so that a name
// from a saved result can neither break the table nor become a link, an
// image or a script where the Markdown is rendered.
std::string Cell(const std::string& text) {
  std::string cell;
  for (const char c : text) {
    switch (c) {
      case '<': cell += "&lt;"; break;
      case '>': cell += "&gt;"; break;
      case '&': cell += "&amp;"; break;
      case '"': cell += "&quot;"; break;
      case '\\':
      case '`':
      case '*':
      case '_':
      case '[':
      case ']':
      case '|':
      case '~':
        cell += '\\';
        cell += c;
        break;
      default: cell += c;
    }
  }
  return cell;
}

std::string FrameTimes(const RowSeries& s) {
  if (!s.Frames) return "";
  const FramePercentiles& f = *s.Frames;
  return FormatNum(1000 * f.P50, 2) + " / " + FormatNum(1000 * f.P95, 2) + " / " + FormatNum(1000 * f.P99, 2) + " / " +
         FormatNum(1000 * f.Max, 2);
}

// The streaming limit and the row's fraction of it; empty where not measured.
std::string LimitCells(const RowSeries& s) {
  const std::optional<double> fraction = s.FractionOfLimit();
  if (!fraction) return " | ";
  return PixRateText(static_cast<int64_t>(s.Row.LimitPixelsPerSecond)) + " | " + FormatNum(*fraction, 2);
}

bool HasLimits(const ResultSet& results) {
  for (const TargetResults& run : results.Runs)
    for (const RowSeries& s : run.Rows)
      if (s.FractionOfLimit()) return true;
  return false;
}

}  // namespace

std::string ResultsToMarkdown(const ResultSet& Results, const Comparison* Against) {
  const RunContext& c = Results.Context;
  const bool gated = Against && Against->GatePercent;
  std::ostringstream out;
  out << "### " << Cell(c.Tool) << " " << Cell(c.Version) << " on " << Cell(c.Processor) << "\n\n"
      << c.Cores << " cores, " << Cell(c.OperatingSystem) << ", " << Cell(c.Date) << ", seed " << c.Seed << ", "
      << (c.Repeat > 0 ? "median of " + std::to_string(c.Repeat) + " runs after a warm-up" : std::string("one run"))
      << "\n\n| ISA | Threads | Test | Routine | sec | min | max | fps | fill rate | frame ms p50 / p95 / p99 / max "
         "| checksum | streaming limit | of limit |"
      << (Against ? " fps before | ratio |" : "") << (gated ? " gate |" : "")
      << "\n|---|---:|---|---|---:|---:|---:|---:|---:|---:|---|---:|---:|" << (Against ? "---:|---:|" : "")
      << (gated ? "---|" : "") << "\n";
  size_t compared = 0;
  for (const TargetResults& run : Results.Runs)
    for (const RowSeries& s : run.Rows) {
      const RowResult& r = s.Row;
      out << "| " << Cell(run.Target) << " | " << run.Threads << " | " << Cell(r.Test) << " | " << Cell(r.Routine)
          << " | " << FormatNum(r.Seconds, 4) << " | " << FormatNum(s.MinSeconds(), 4) << " | "
          << FormatNum(s.MaxSeconds(), 4) << " | " << (r.Fps > 0 ? FormatNum(r.Fps, 2) : kNoRateText) << " | "
          << FillRateText(r) << " | " << FrameTimes(s) << " | `" << ChecksumText(r.Checksum) << "` | " << LimitCells(s)
          << " |";
      if (Against) {
        const RowComparison& row = Against->Rows.at(compared++);
        out << " " << (row.OldFps > 0 ? FormatNum(row.OldFps, 2) : kNoRateText) << " | "
            << (row.Ratio ? FormatNum(*row.Ratio, 3) + "x" : kNoRateText) << " |";
        if (gated) out << " " << (row.Verdict ? GateVerdictText(*row.Verdict) : "") << " |";
      }
      out << "\n";
    }
  // The notes the text tables carry under their rows.
  out << "\nFill rates in binary units: " << kBinaryUnitsNote << ".\n";
  if (HasLimits(Results)) out << "\n" << Cell(kOfLimitNote) << "; " << Cell(kAboveLimitNote) << ".\n";
  if (Against)
    out << "\nCompared with " << Cell(Against->Baseline) << ": geometric mean of the ratios "
        << (Against->GeometricMean ? FormatNum(*Against->GeometricMean, 3) + "x" : kNoRateText) << "\n";
  if (gated)
    out << "\nGate: " << Join(GateRuleText(*Against->GatePercent, "this result", Cell(Against->Baseline)), "; ")
        << ".\n";
  if (!Results.Warnings.empty()) out << "\n";
  for (const std::string& w : Results.Warnings) out << "> Warning: " << Cell(w) << "\n";
  return out.str();
}

}  // namespace tbt
