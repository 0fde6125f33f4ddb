/*
 * Builds the whole HTML report as one string. ReportHtml checks the chart library and the size of
 * the charts, then appends the head, a context table per run and a section per test, while
 * TestData gathers the charts' figures as JSON for a data block near the end. A test's index ties
 * its canvas to its entry in that JSON. The two scripts are allowed by hash, so they must be
 * written exactly as they were hashed.
 */
#include "app/formats/html_report.h"

#include <nettle/base64.h>
#include <nettle/sha2.h>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "app/core/ascii_case.h"
#include "app/core/number_text.h"
#include "app/core/row_result.h"
#include "app/core/text_join.h"
#include "app/formats/html_text.h"
#include "app/formats/report_model.h"
#include "app/formats/report_page.h"
#include "platform/errors.h"

namespace tbt {
namespace {

using Json = nlohmann::json;

// The mask drops the top byte, so the text is always "#" and six digits, which with the terminator
// fills the 8 bytes: 0xFF3366CC gives "#3366CC".
std::string Colour(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFFu);
  return text;
}

// The shortest text that reads back as the same number, for sorting.
std::string Exact(double value) {
  // 32 characters hold any double, whose shortest form takes at most 24. to_chars writes no
  // terminator, so the string is built from the range it filled.
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "0";
}

std::string CacheText(const std::vector<CacheSize>& caches) {
  std::string text;
  for (const CacheSize& c : caches) {
    // MiB is used just for whole multiples, so that no size is rounded: 2097152 bytes give "2
    // MiB", while 1310720 give "1280 KiB" and not "1 MiB".
    const bool mebi = c.Bytes >= (int64_t{1} << 20) && c.Bytes % (int64_t{1} << 20) == 0;
    text += (text.empty() ? "" : ", ") + std::string("L") + std::to_string(c.Level) + " " + c.Type + " " +
            std::to_string(mebi ? c.Bytes >> 20 : c.Bytes >> 10) + (mebi ? " MiB" : " KiB");
  }
  return text;
}

// A run's measured instruction sets and thread counts, each once, in order.
std::vector<std::string> Distinct(const ResultSet& run, std::string (*of)(const TargetResults&)) {
  // A linear search keeps the order of first appearance, which a set would lose. Since the
  // parameter is a plain function pointer, the lambdas passed in cannot capture anything.
  std::vector<std::string> seen;
  for (const TargetResults& r : run.Runs)
    if (std::find(seen.begin(), seen.end(), of(r)) == seen.end()) seen.push_back(of(r));
  return seen;
}

std::string ContextTable(const ResultSet& run, const std::string& label, const std::string& source) {
  const RunContext& c = run.Context;
  std::vector<std::pair<std::string, std::string>> facts = {
      {"Processor", c.Processor},
      {"Machine", (c.Host.empty() ? "" : c.Host + ": ") + std::to_string(c.Cores) + " cores; " +
                      (c.Caches.empty() ? "" : CacheText(c.Caches) + "; ") + c.OperatingSystem},
      {"Date", c.Date},
      {"Build", c.BuildType + ", " + c.Compiler + (c.GitCommit ? ", commit " + *c.GitCommit : "")},
      {"Version", c.Tool + " " + c.Version},
      {"Instruction sets", Join(Distinct(run, [](const TargetResults& r) { return r.Target; }), ", ") +
                               " (available: " + Join(c.InstructionSets, ", ") + ")"},
      {"Threads", Join(Distinct(run, [](const TargetResults& r) { return std::to_string(r.Threads); }), ", ")},
      {"Seed", std::to_string(c.Seed)},
      {"Repeats", c.Repeat > 0 ? std::to_string(c.Repeat) + " timed runs after a warm-up" : "one run"},
  };
  // Facts that a run may lack get a row just when they are present; each warning gets a row of its
  // own.
  if (c.LoadAverage) facts.emplace_back("Load average", FormatNum(*c.LoadAverage, 2));
  if (c.PinnedCpu) facts.emplace_back("Pinned to processor", std::to_string(*c.PinnedCpu));
  for (const std::string& warning : run.Warnings) facts.emplace_back("Warning", warning);
  std::string html = "<table class=\"context\"><caption>" + HtmlEscaped(label) +
                     (source.empty() ? "" : " " + HtmlEscaped(source)) + "</caption><tbody>\n";
  // The names are literals from this function and go in as they are. The values come from the
  // results and must be escaped.
  for (const auto& [name, value] : facts)
    html += "<tr><th scope=\"row\">" + name + "</th><td>" + HtmlEscaped(value) + "</td></tr>\n";
  return html + "</tbody></table>\n";
}

// The exact figures of a bar or point, for its tooltip.
Json TipLines(const ReportRow& row, const ResultSet& run) {
  // Needs a row whose Series is set, as MakeReportModel sets it for the rows it adds.
  const RowSeries& s = *row.Series;
  // With a single time the median, fastest and slowest would be the same number and the spread
  // would say nothing, so those parts appear from two repeats on.
  const size_t repeats = s.Seconds.size();
  Json lines = Json::array();
  lines.push_back(row.Routine + ": " + FormatNum(s.Row.Fps, 2) + " fps" +
                  (repeats > 1 ? " (median of " + std::to_string(repeats) + " runs)" : ""));
  lines.push_back(
      "sec " + FormatNum(s.Row.Seconds, 4) +
      (repeats > 1 ? ", fastest " + FormatNum(s.MinSeconds(), 4) + ", slowest " + FormatNum(s.MaxSeconds(), 4) : ""));
  if (repeats > 1) lines.push_back("spread " + PercentText(s.Spread()));
  if (s.Row.PixelsPerSecond()) lines.push_back("fill rate " + FillRateText(s.Row));
  lines.push_back("seed " + std::to_string(run.Context.Seed) + ", " + run.Context.Date);
  return lines;
}

Json TestData(const TestReport& test, const std::vector<ResultSet>& runs) {
  Json bars = Json::array();
  for (const BarSeries& series : test.Bars) {
    Json fps = Json::array(), tips = Json::array();
    // One entry per routine, null where the series has no measured row, so that fps and tips stay
    // in step with the routines: with the second of three unmeasured, fps is [120.5, null, 98.0].
    // The rate can be dereferenced because AddBars stores a row's index just when it has one.
    for (const std::optional<size_t>& i : series.Rows) {
      fps.push_back(i ? Json(*MeasuredFps(test.Rows[*i])) : Json());
      tips.push_back(i ? TipLines(test.Rows[*i], runs[test.Rows[*i].Run]) : Json());
    }
    bars.push_back({{"label", series.Label}, {"colour", Colour(series.Colour)}, {"fps", fps}, {"tips", tips}});
  }
  Json trend = Json::array();
  for (const TrendLine& line : test.Trend) {
    Json points = Json::array(), tips = Json::array();
    for (const size_t i : line.Rows) {
      const ReportRow& row = test.Rows[i];
      // Neither value can be empty here: AddTrend takes up rows that have both a rate and a
      // readable date. The braced pairs that start with a string become a JSON object with the
      // keys x and y.
      points.push_back({{"x", *DateMilliseconds(runs[row.Run].Context.Date)}, {"y", *MeasuredFps(row)}});
      tips.push_back(TipLines(row, runs[row.Run]));
    }
    trend.push_back({{"label", line.Label}, {"colour", Colour(line.Colour)}, {"points", points}, {"tips", tips}});
  }
  return {{"routines", test.Routines}, {"bars", bars}, {"trend", trend}};
}

// With a sort key the cell also carries the unrounded number, so that two values shown as the same
// text can still be told apart. Without one it is a plain text cell.
std::string Cell(const std::string& text, std::optional<double> sortKey = std::nullopt) {
  if (!sortKey) return "<td>" + HtmlEscaped(text) + "</td>";
  return "<td class=\"number\" data-sort=\"" + Exact(*sortKey) + "\">" + HtmlEscaped(text) + "</td>";
}

// Every row of the test in every run: each bar's and point's figures.
std::string FiguresTable(const TestReport& test, const ReportModel& model, const std::vector<ResultSet>& runs) {
  std::string html =
      "<table class=\"figures sortable\"><thead><tr><th>Run</th><th>Date</th><th>Instruction set</th>"
      "<th>Threads</th><th>Routine</th><th>fps</th><th>sec</th><th>min</th><th>max</th><th>spread</th>"
      "<th>fill rate</th><th>seed</th></tr></thead><tbody>\n";
  for (const ReportRow& row : test.Rows) {
    const RowSeries& s = *row.Series;
    const RunContext& c = runs[row.Run].Context;
    const std::optional<double> fps = MeasuredFps(row);
    const std::optional<double> rate = s.Row.PixelsPerSecond();
    // The run's key is its number, since as text "[10]" would come before "[2]". A row without a
    // rate gets the key 0 and so ranks below all measured ones; a missing fill rate leaves an
    // empty cell with no key.
    html += "<tr>" + Cell(model.RunLabels[row.Run], static_cast<double>(row.Run + 1)) + Cell(c.Date) +
            Cell(row.Target) + Cell(std::to_string(row.Threads), row.Threads) + Cell(row.Routine) +
            Cell(fps ? FormatNum(*fps, 2) : kNoRateText, fps.value_or(0)) +
            Cell(FormatNum(s.Row.Seconds, 4), s.Row.Seconds) + Cell(FormatNum(s.MinSeconds(), 4), s.MinSeconds()) +
            Cell(FormatNum(s.MaxSeconds(), 4), s.MaxSeconds()) + Cell(PercentText(s.Spread()), s.Spread()) +
            (rate ? Cell(FillRateText(s.Row), *rate) : Cell("")) +
            Cell(std::to_string(c.Seed), static_cast<double>(c.Seed)) + "</tr>\n";
  }
  return html + "</tbody></table>\n";
}

// The caption goes into both the text and an attribute without escaping, so it must be a literal
// free of markup and quotes. The kind has to be one of the keys TestData writes, "bars" or
// "trend".
std::string ChartFigure(size_t test, const char* kind, const std::string& caption) {
  return "<figure><figcaption>" + caption + "</figcaption><div class=\"chart\"><canvas data-test=\"" +
         std::to_string(test) + "\" data-kind=\"" + kind + "\" role=\"img\" aria-label=\"" + caption +
         "\"><p>The chart needs JavaScript; the table below holds all its figures.</p></canvas></div></figure>\n";
}

// Inlined code must not hold what would end its script element early.
void CheckInlinable(const std::string& code) {
  // HTML matches the end tag in any letter case, hence the lower-case copy. A "<!--" counts too,
  // because it can put the parser in a state where the real end tag no longer closes the element.
  const std::string lower = AsciiLower(code);
  if (lower.find("</script") != std::string::npos || lower.find("<!--") != std::string::npos)
    throw Exception("The chart library cannot be inlined in the report: it holds \"</script\" or \"<!--\"");
}

// A script's hash as a content security policy allows it: 'sha256-<base64>'.
std::string ScriptHash(const std::string& script) {
  sha256_ctx context;
  sha256_init(&context);
  // The hash covers the element's exact content, line breaks included; one byte of difference and
  // the browser refuses to run the script.
  sha256_update(&context, script.size(), reinterpret_cast<const uint8_t*>(script.data()));
  uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&context, sizeof digest, digest);
  // The 32 bytes of the digest become 44 characters with no terminator, so the string is made with
  // an explicit length.
  char encoded[BASE64_ENCODE_RAW_LENGTH(SHA256_DIGEST_SIZE)];
  base64_encode_raw(encoded, sizeof digest, digest);
  return "'sha256-" + std::string(encoded, sizeof encoded) + "'";
}

// A chart of more bars per routine than its legend can name, or thinner
// bars than a pixel, is no longer read: such a history is refused whole
// rather than drawn unreadable (1000 runs made a page the browser could
// not open).
void CheckReadable(const ReportModel& model) {
  // 64 series still pass and 65 throw. Bars and trend lines are checked apart, and the message
  // gives the larger count of the two.
  for (const TestReport& test : model.Tests)
    if (test.Bars.size() > kMaxReportSeries || test.Trend.size() > kMaxReportSeries)
      throw Exception("A report whose chart of " + test.Title + " has " +
                      std::to_string(std::max(test.Bars.size(), test.Trend.size())) +
                      " series (runs on each instruction set and thread count) cannot be read; it takes at most " +
                      std::to_string(kMaxReportSeries) +
                      ". Give fewer results or narrow the history. Nothing was "
                      "written.");
}

}  // namespace

std::string ReportHtml(const std::vector<ResultSet>& Runs, const std::vector<std::string>& Sources,
                       const std::string& ChartLibrary) {
  CheckInlinable(ChartLibrary);
  const ReportModel model = MakeReportModel(Runs);
  CheckReadable(model);
  // The added line breaks belong to the hashed text, so they are joined here once and the same
  // strings serve for both the policy and the script elements.
  const std::string library = "\n" + ChartLibrary + "\n", script = "\n" + std::string(kReportPageScript);
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
      // Nothing may come from the network, and only the page's own two
      // scripts run (by their hashes): text that ever became markup could
      // run nothing, nor send a form or move the page's base.
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src " +
      ScriptHash(library) + " " + ScriptHash(script) +
      "; style-src 'unsafe-inline'; img-src data:; base-uri 'none'; form-action 'none'\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>tbtbench report</title>\n<style>\n" +
      std::string(kReportPageStyle) + "</style></head>\n<body>\n<h1>tbtbench report</h1>\n";
  // The dates are compared as text, so the first and last of the set are the earliest and latest
  // as long as they are written year first.
  std::set<std::string> dates;
  for (const ResultSet& run : Runs) dates.insert(run.Context.Date);
  html += "<p>" + std::to_string(Runs.size()) + (Runs.size() == 1 ? " run" : " runs") +
          (dates.empty()
               ? ""
               : ", " + HtmlEscaped(*dates.begin()) + (dates.size() > 1 ? " to " + HtmlEscaped(*dates.rbegin()) : "")) +
          ". The charts show frames per second (draws per second in the noise tests): higher is faster. "
          "Point at a bar for its exact figures, spread and seed; click a column's heading to sort a table.</p>\n";
  html += "<h2>Runs</h2>\n<div class=\"runs\">\n";
  // A run beyond the end of Sources is shown without a source, so an empty list is fine.
  for (size_t r = 0; r < Runs.size(); ++r)
    html += ContextTable(Runs[r], model.RunLabels[r], r < Sources.size() ? Sources[r] : "");
  html += "</div>\n";
  Json tests = Json::array();
  // Each pass pushes exactly one entry to tests, even when the test has no trend. Skipping one
  // would shift the index t that the later canvases refer to.
  for (size_t t = 0; t < model.Tests.size(); ++t) {
    const TestReport& test = model.Tests[t];
    html += "<section>\n<h2>" + HtmlEscaped(test.Title) + "</h2>\n";
    html += ChartFigure(t, "bars", "Frames per second by instruction set, threads and run");
    if (!test.Trend.empty()) html += ChartFigure(t, "trend", "Frames per second over time");
    html += FiguresTable(test, model, Runs) + "</section>\n";
    tests.push_back(TestData(test, Runs));
  }
  html +=
      "<p class=\"note\">sec: the median time of the row's draws, min and max the fastest and slowest run; "
      "spread = (max - min) / median; fill rate = width x height x fps, " +
      std::string(kBinaryUnitsNote) + ". The game scene has no fill rate: it draws each frame in many layers.</p>\n";
  // The third argument escapes everything beyond ASCII, as ScriptSafeJson requires. The replace
  // handler puts U+FFFD in place of invalid UTF-8, where the default would throw and lose the
  // whole report over one odd byte in a name.
  const std::string data = Json{{"tests", tests}}.dump(-1, ' ', true, Json::error_handler_t::replace);
  html += "<script type=\"application/json\" id=\"report-data\">" + ScriptSafeJson(data) + "</script>\n";
  // Inline scripts run in the order they stand, so the data block and the library come before the
  // page's own script. The data block is not executed and needs no hash in the policy.
  html += "<script>" + library + "</script>\n<script>" + script + "</script>\n</body></html>\n";
  return html;
}

}  // namespace tbt
