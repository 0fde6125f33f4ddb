#include "app/formats/result_markdown.h"

#include <sstream>

#include "app/core/number_text.h"
#include "app/core/run_label.h"
#include "app/core/text_join.h"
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

// The test's cell: its run (where there are several) and title on the
// first row of each test, empty below it, so that the title reads once.
std::string TestCell(const TargetResults& run, const RowSeries& s, bool severalRuns, std::string& last) {
  const std::string title = (severalRuns ? RunLabel(run.Target, run.Threads) + ": " : "") + s.Row.Test;
  if (title == last) return "";
  last = title;
  return Cell(title);
}

bool HasLimits(const ResultSet& results) {
  for (const TargetResults& run : results.Runs)
    for (const RowSeries& s : run.Rows)
      if (s.FractionOfLimit()) return true;
  return false;
}

std::string RateText(double fps) { return fps > 0 ? FormatNum(fps, 2) : kNoRateText; }

// "before.json (commit 3e7dba683710, 2026-12-18T08:22:45Z)".
std::string BaselineText(const Comparison& against) {
  std::vector<std::string> facts;
  if (!against.BaselineCommit.empty()) facts.push_back("commit " + against.BaselineCommit.substr(0, 12));
  if (!against.BaselineDate.empty()) facts.push_back(against.BaselineDate);
  return Cell(against.Baseline) + (facts.empty() ? "" : " (" + Cell(Join(facts, ", ")) + ")");
}

}  // namespace

std::string ResultsToMarkdown(const ResultSet& Results, const Comparison* Against) {
  const RunContext& c = Results.Context;
  const bool gated = Against && Against->GatePercent;
  std::ostringstream out;
  out << "### " << Cell(c.Tool) << " " << Cell(c.Version) << " on " << Cell(c.Processor) << "\n\n"
      << c.Cores << " cores, " << Cell(c.OperatingSystem) << ", " << Cell(c.Date) << ", seed " << c.Seed << ", "
      << (c.Repeat > 0 ? "median of " + std::to_string(c.Repeat) + " runs after a warm-up" : std::string("one run"))
      << "\n\n";
  if (Against)
    out << "Compared with " << BaselineText(*Against) << ": geometric mean of the ratios "
        << (Against->GeometricMean ? FormatNum(*Against->GeometricMean, 3) + "x" : kNoRateText) << "\n\n";
  if (Against) out << "| Test | Routine | fps before | fps now | ratio |" << (gated ? " gate |" : "") << "\n";
  else out << "| Test | Routine | fps | fill rate | spread | of limit |\n";
  out << "|---|---|---:|---:|---:|" << (Against ? (gated ? "---|" : "") : "---:|") << "\n";
  const bool several = Results.Runs.size() > 1;
  std::string lastTest;
  size_t compared = 0;
  for (const TargetResults& run : Results.Runs)
    for (const RowSeries& s : run.Rows) {
      out << "| " << TestCell(run, s, several, lastTest) << " | " << Cell(s.Row.Routine) << " | ";
      if (Against) {
        const RowComparison& row = Against->Rows.at(compared++);
        out << (row.Matched ? RateText(row.OldFps) : "") << " | " << RateText(s.Row.Fps) << " | "
            << (row.Ratio     ? FormatNum(*row.Ratio, 3) + "x"
                : row.Matched ? kNoRateText
                              : "unmatched")
            << " |";
        if (gated) out << " " << (row.Verdict ? GateVerdictText(*row.Verdict) : "") << " |";
      } else {
        const std::optional<double> fraction = s.FractionOfLimit();
        out << RateText(s.Row.Fps) << " | " << FillRateText(s.Row) << " | " << PercentText(s.Spread())
            << (s.Spread() > kWideSpread ? " !" : "") << " | " << (fraction ? FormatNum(*fraction, 2) : "") << " |";
      }
      out << "\n";
    }
  // The notes the text tables carry under their rows.
  if (gated)
    out << "\nGate: " << Join(GateRuleText(*Against->GatePercent, "this result", Cell(Against->Baseline)), "; ")
        << ".\n";
  if (!Against) {
    out << "\nFill rates in binary units: " << kBinaryUnitsNote << ".";
    if (HasLimits(Results)) out << " " << Cell(kOfLimitNote) << ".";
    out << " Every row's times, checksums and frame times are in the JSON and CSV.\n";
  }
  if (!Results.Warnings.empty()) out << "\n**Warnings**\n\n";
  for (const std::string& w : Results.Warnings) out << "- " << Cell(w) << "\n";
  return out.str();
}

}  // namespace tbt
