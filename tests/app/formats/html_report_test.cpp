/*
 * Builds small result sets in memory and checks what the report makes of them, first as a model
 * and then as a finished page. MakeReportModel groups the rows of the runs by test into bars,
 * table rows and trend lines; ReportHtml returns the page as one string. The page tests read that
 * string back with substring counts, regular expressions and a JSON parser, so they depend on the
 * exact markup. The expected counts and rates come from the TwoDates fixture, and a test that
 * needs other data changes its own copy.
 */
#include "app/formats/html_report.h"

#include <gtest/gtest.h>

#include <nettle/base64.h>
#include <nettle/sha2.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "app/chart/bar_chart.h"
#include "app/formats/html_text.h"
#include "app/formats/report_model.h"
#include "platform/errors.h"

namespace tbt {
namespace {

// Holds what could break out of a script block, a comment or an attribute: a closing and an
// opening script tag, a comment opener, an ampersand and both kinds of quote.
const std::string kHostile = "</script><script>alert(\"x\")</script><!-- & 'quoted' -->";

// The default of 65536 pixels is one 256x256 image. The game rows pass 0 instead, which leaves
// them without a fill rate.
struct FixtureRow {
  std::string Test, Routine;
  double Fps;
  int64_t Pixels = 65536;
};

// A run on one instruction set and thread count with one median per row.
TargetResults Run(const std::string& target, int32_t threads, const std::vector<FixtureRow>& rows) {
  TargetResults run;
  run.Target = target;
  run.Threads = threads;
  for (const FixtureRow& r : rows) {
    RowSeries s;
    s.Row.Test = r.Test;
    s.Row.Routine = r.Routine;
    s.Row.Pixels = r.Pixels;
    s.Row.Count = 100;
    s.Row.Fps = r.Fps;
    // 100 frames at 50 fps take 2 seconds. A rate of 0 stands for an unmeasured row, and the test
    // keeps it from dividing by zero.
    s.Row.Seconds = r.Fps > 0 ? 100 / r.Fps : 0;
    // The middle sample is the median. Around a median of 1 second the samples are 0.9, 1 and 1.2,
    // so (1.2 - 0.9) / 1 gives the 30.0% spread that the tooltip test looks for.
    s.Seconds = {s.Row.Seconds * 0.9, s.Row.Seconds, s.Row.Seconds * 1.2};
    run.Rows.push_back(s);
  }
  return run;
}

// Seed 7 and three repeats reappear in the expected tooltip text. The repeat count agrees with the
// three samples that Run gives each row.
ResultSet Results(const std::string& date, std::vector<TargetResults> runs, const std::string& processor = "CPU") {
  ResultSet r;
  r.Context.Date = date;
  r.Context.Processor = processor;
  r.Context.Seed = 7;
  r.Context.Repeat = 3;
  r.Runs = std::move(runs);
  return r;
}

const std::string kNoise = "Test 1: noise, 256x256, x2000";
const std::string kGame = "Test 4: Game";

// Two runs: avx2 on one and two threads and emu128 on the 2nd of January,
// avx2 again on the 3rd of February, one routine of it unmeasured.
std::vector<ResultSet> TwoDates() {
  return {
      Results("2026-01-02T03:04:05Z",
              {Run("avx2", 1,
                   {{kNoise, "Draw alpha", 100}, {kNoise, "Draw alpha (MMX)", 50}, {kGame, "Game scene", 900, 0}}),
               Run("avx2", 2, {{kNoise, "Draw alpha", 180}, {kNoise, "Draw alpha (MMX)", 90}}),
               Run("emu128", 1, {{kNoise, "Draw alpha", 10}})}),
      Results("2026-02-03T04:05:06Z",
              {Run("avx2", 1,
                   {{kNoise, "Draw alpha", 120}, {kNoise, "Draw alpha (MMX)", 0}, {kGame, "Game scene", 950, 0}})})};
}

// The search resumes one character after each hit, so overlapping matches would count too.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The JSON of the page's data block, read back.
nlohmann::json PageData(const std::string& html) {
  // Both the opening tag and its attribute order must match the page exactly. The block ends at
  // the first closing script tag, so parsing succeeds only if no text inside the JSON contains
  // that tag unescaped.
  const std::string open = "<script type=\"application/json\" id=\"report-data\">";
  const size_t start = html.find(open) + open.size();
  return nlohmann::json::parse(html.substr(start, html.find("</script>", start) - start));
}

TEST(HtmlText, EscapesEveryCharacterThatCouldBecomeMarkup) {
  EXPECT_EQ("&lt;/script&gt;&lt;b title=&quot;a&quot; x=&#39;b&#39;&gt;R&amp;D",
            HtmlEscaped("</script><b title=\"a\" x='b'>R&D"));
  EXPECT_EQ("AMD EPYC 7B13 64-Core", HtmlEscaped("AMD EPYC 7B13 64-Core"));
}

TEST(HtmlText, JsonForAScriptBlockHidesTagsYetReadsBackTheSame) {
  const nlohmann::json value = {{"name", kHostile}, {"n", 1.5}};
  const std::string safe = ScriptSafeJson(value.dump());
  // Without these three characters no tag, comment or entity can start inside the block. The parse
  // below shows that the escapes are ones JSON itself undoes, so the data is unchanged.
  for (const char c : {'<', '>', '&'}) EXPECT_EQ(std::string::npos, safe.find(c)) << safe;
  EXPECT_EQ(value, nlohmann::json::parse(safe));
}

TEST(ReportModel, ABarPerMeasuredRowAndATableRowPerRowOfEveryRun) {
  const std::vector<ResultSet> runs = TwoDates();
  const ReportModel model = MakeReportModel(runs);
  ASSERT_EQ(2u, model.Tests.size());
  const TestReport& noise = model.Tests[0];
  EXPECT_EQ(kNoise, noise.Title);
  EXPECT_EQ((std::vector<std::string>{"Draw alpha", "Draw alpha (MMX)"}), noise.Routines);
  // The table rows are 2 + 2 + 1 from January and 2 from February. The row with rate 0 is among
  // them, although it gets no bar.
  EXPECT_EQ(7u, noise.Rows.size());
  std::vector<std::string> labels;
  size_t bars = 0;
  for (const BarSeries& s : noise.Bars) {
    labels.push_back(s.Label);
    for (const auto& row : s.Rows) bars += row.has_value();
  }
  EXPECT_EQ((std::vector<std::string>{"[1] avx2", "[1] avx2, 2 threads", "[1] emu128", "[2] avx2"}), labels);
  EXPECT_EQ(6u, bars);  // the unmeasured MMX row of [2] has no bar
  // Each series has one slot per routine, in the order of Routines, so slot 1 is the MMX routine.
  // The slot is empty both for a row without a rate and for a routine the run lacks.
  EXPECT_FALSE(noise.Bars[3].Rows[1].has_value());
  EXPECT_FALSE(noise.Bars[2].Rows[1].has_value());  // emu128 ran no MMX row
  // Each instruction set keeps its hue; its later series are lighter tints.
  EXPECT_EQ(SeriesColour("avx2"), noise.Bars[0].Colour);
  EXPECT_EQ(SeriesColour("avx2", 1), noise.Bars[1].Colour);
  EXPECT_EQ(SeriesColour("emu128"), noise.Bars[2].Colour);
  EXPECT_EQ(SeriesColour("avx2", 2), noise.Bars[3].Colour);
  // Only the avx2 runs on one thread drew the game scene, once on each date.
  EXPECT_EQ(2u, model.Tests[1].Rows.size());
}

TEST(ReportModel, RunsOfSeveralDatesGiveATrendOldestFirst) {
  std::vector<ResultSet> runs = TwoDates();
  std::swap(runs[0], runs[1]);  // given newest first
  const ReportModel model = MakeReportModel(runs);
  // The tests are looked up by title, so this check does not rely on their order when the runs
  // arrive newest first.
  const TestReport& game = model.Tests[0].Title == kGame ? model.Tests[0] : model.Tests[1];
  ASSERT_EQ(1u, game.Trend.size());
  EXPECT_EQ("avx2, Game scene", game.Trend[0].Label);
  ASSERT_EQ(2u, game.Trend[0].Rows.size());
  // A trend holds indices into the Rows of its test, not copies. The January rate of 900 comes
  // first although that run was passed second, so the points follow the dates and not the input.
  EXPECT_EQ(900, game.Rows[game.Trend[0].Rows[0]].Series->Row.Fps);
  EXPECT_EQ(950, game.Rows[game.Trend[0].Rows[1]].Series->Row.Fps);

  const TestReport& noise = model.Tests[0].Title == kNoise ? model.Tests[0] : model.Tests[1];
  std::vector<std::string> lines;
  for (const TrendLine& l : noise.Trend) lines.push_back(l.Label);
  // A line with a single point is kept: the two-thread and emu128 runs exist only in January, and
  // the February MMX row has no rate. The thread count is part of a line's identity, so one and
  // two threads are never joined.
  EXPECT_EQ((std::vector<std::string>{"avx2, Draw alpha", "avx2, Draw alpha (MMX)", "avx2, 2 threads, Draw alpha",
                                      "avx2, 2 threads, Draw alpha (MMX)", "emu128, Draw alpha"}),
            lines)
      << "lines in the order of their first point, the unmeasured row left out";
}

TEST(ReportModel, RunsOfOneDateOrUnreadableDatesGiveNoTrend) {
  std::vector<ResultSet> runs = TwoDates();
  // A trend needs two different instants. Equal dates give just one, and so does an unreadable
  // date beside a readable one.
  runs[1].Context.Date = runs[0].Context.Date;
  for (const TestReport& test : MakeReportModel(runs).Tests) EXPECT_TRUE(test.Trend.empty()) << test.Title;
  runs[1].Context.Date = "yesterday";
  for (const TestReport& test : MakeReportModel(runs).Tests) EXPECT_TRUE(test.Trend.empty()) << test.Title;
  EXPECT_EQ(1767323045000.0, DateMilliseconds("2026-01-02T03:04:05Z"));
  EXPECT_FALSE(DateMilliseconds("2026-01-02T03:04:05Z "));
}

TEST(ReportModel, TrendLinesNameTheProcessorWhenTheRunsComeFromSeveral) {
  std::vector<ResultSet> runs = TwoDates();
  runs[1].Context.Processor = "Other CPU";
  const ReportModel model = MakeReportModel(runs);
  // The processor also separates the lines: the same routine and instruction set now give two
  // lines of one point each, where a single processor gave one line of two.
  EXPECT_EQ("avx2, Game scene on CPU", model.Tests[1].Trend[0].Label);
  EXPECT_EQ("avx2, Game scene on Other CPU", model.Tests[1].Trend[1].Label);
}

TEST(HtmlReport, HostileTextsFromTheResultsStayText) {
  std::vector<ResultSet> runs = TwoDates();
  runs[0].Context.Processor = kHostile;
  runs[0].Context.Host = kHostile;
  // This is the first row of the first run, so its name becomes routine 0 of test 0, which is
  // where the data block is checked below.
  runs[0].Runs[0].Rows[0].Row.Routine = kHostile;
  runs[0].Warnings = {kHostile};
  const std::string html = ReportHtml(runs, {kHostile, "after.json"}, "/* chart library */");
  // The data block, the library and the page's script, and no other.
  EXPECT_EQ(3u, Count(html, "<script"));
  // Equal numbers of opening and closing tags show that no text from the results opened a script
  // or ended one early.
  EXPECT_EQ(3u, Count(html, "</script>"));
  EXPECT_EQ(0u, Count(html, "<!--"));
  EXPECT_EQ(0u, Count(html, "alert(\"x\")"));
  EXPECT_LE(5u, Count(html, HtmlEscaped(kHostile)));  // caption, processor, host, warning, table
  // The data block reads back with the hostile routine among the labels.
  const nlohmann::json data = PageData(html);
  EXPECT_EQ(kHostile, data["tests"][0]["routines"][0]);
}

TEST(HtmlReport, ChartDataAndTablesHoldEveryFigure) {
  const std::vector<ResultSet> runs = TwoDates();
  const std::string html = ReportHtml(runs, {"before.json", "after.json"}, "/* chart library */");
  const nlohmann::json data = PageData(html);
  ASSERT_EQ(2u, data["tests"].size());
  const nlohmann::json& noise = data["tests"][0];
  ASSERT_EQ(4u, noise["bars"].size());
  EXPECT_EQ("[1] avx2", noise["bars"][0]["label"]);
  // The figures stand in the order of the routines. An unmeasured one is null rather than 0, which
  // keeps its place in the list without claiming a rate.
  EXPECT_EQ((nlohmann::json{100.0, 50.0}), noise["bars"][0]["fps"]);
  EXPECT_EQ((nlohmann::json{120.0, nullptr}), noise["bars"][3]["fps"]);
  // A tooltip gives the exact rate, the spread and the seed.
  const std::string tip = noise["bars"][0]["tips"][0].dump();
  for (const char* part : {"100.00 fps (median of 3 runs)", "spread 30.0%", "seed 7"})
    EXPECT_NE(std::string::npos, tip.find(part)) << tip;
  EXPECT_EQ(5u, noise["trend"].size());
  // The x value is the run's date in milliseconds since 1970, the same number DateMilliseconds
  // gives for it.
  EXPECT_EQ(1767323045000.0, noise["trend"][0]["points"][0]["x"]);
  // One table per test, a row per row of every run; the game scene's fill
  // rate stays blank.
  EXPECT_EQ(2u, Count(html, "<table class=\"figures sortable\">"));
  EXPECT_EQ(2u, Count(html, "<table class=\"context\">"));
  EXPECT_EQ(7u + 2u, Count(html, "<tr><td class=\"number\" data-sort="));
  EXPECT_EQ(2u, Count(html, "<td>Game scene</td><td class=\"number\" data-sort=\"900\">900.00</td>") +
                    Count(html, "<td>Game scene</td><td class=\"number\" data-sort=\"950\">950.00</td>"));
  // After the routine come five cells with any content and then an empty one, the fill rate.
  // Adding or moving a table column means changing the count in this pattern.
  const std::regex gameRow("<td>Game scene</td>(<td[^>]*>[^<]*</td>){5}<td></td>");
  EXPECT_EQ(2, std::distance(std::sregex_iterator(html.begin(), html.end(), gameRow), std::sregex_iterator()));
  // The unmeasured row reads n/a but carries 0 as its sort key, so sorting by rate still has a
  // number to work with.
  EXPECT_NE(std::string::npos, html.find("<td class=\"number\" data-sort=\"0\">n/a</td>"));
}

// Only the page's own two scripts may run: the policy names them by their
// hashes and allows nothing else inline, no form and no other base.
TEST(HtmlReport, OnlyThePagesOwnScriptsRunAllowedByTheirHashes) {
  const std::string html = ReportHtml(TwoDates(), {}, "/* chart library */");
  std::smatch policy;
  ASSERT_TRUE(std::regex_search(html, policy, std::regex("Content-Security-Policy\" content=\"([^\"]*)\"")));
  const std::string csp = policy[1];
  for (const char* part : {"default-src 'none'", "base-uri 'none'", "form-action 'none'"})
    EXPECT_NE(std::string::npos, csp.find(part)) << csp;
  // Only the script-src directive is cut out, up to its semicolon, so that what another directive
  // allows, such as one for styles, does not affect the next check.
  const std::string scripts =
      csp.substr(csp.find("script-src"), csp.find(';', csp.find("script-src")) - csp.find("script-src"));
  EXPECT_EQ(std::string::npos, scripts.find("unsafe-inline")) << scripts;
  size_t executable = 0;
  // The pattern wants a tag without attributes, so it passes over the JSON data block, which is
  // not executable. The class [\s\S] also matches line breaks, and the lazy repeat stops at the
  // first closing tag.
  const std::regex block("<script>([\\s\\S]*?)</script>");
  for (auto at = std::sregex_iterator(html.begin(), html.end(), block); at != std::sregex_iterator(); ++at) {
    const std::string body = (*at)[1];
    sha256_ctx context;
    sha256_init(&context);
    // A browser hashes the exact bytes between the tags, so a single added space or line break
    // would change the digest and block the script.
    sha256_update(&context, body.size(), reinterpret_cast<const uint8_t*>(body.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    // The 32 bytes of the digest become 44 characters with no terminating zero, which is why the
    // string below is built with an explicit length.
    char encoded[BASE64_ENCODE_RAW_LENGTH(SHA256_DIGEST_SIZE)];
    base64_encode_raw(encoded, sizeof digest, digest);
    EXPECT_NE(std::string::npos, scripts.find("'sha256-" + std::string(encoded, sizeof encoded) + "'")) << body;
    ++executable;
  }
  EXPECT_EQ(2u, executable);
}

// A history too large for its charts to be read is refused whole.
TEST(HtmlReport, AChartOfMoreSeriesThanItsLegendNamesIsRefused) {
  std::vector<ResultSet> runs;
  // Every run adds one series, so the loop fills the chart exactly to its limit and one more run
  // exceeds it. Run is qualified with tbt because inside a test body the plain name finds the
  // member of testing::Test.
  for (size_t i = 0; i < kMaxReportSeries; ++i)
    runs.push_back(Results("2026-01-02T03:04:05Z", {tbt::Run("avx2", 1, {{kNoise, "Draw alpha", 100}})}));
  EXPECT_NO_THROW(ReportHtml(runs, {}, ""));
  runs.push_back(runs.back());
  try {
    ReportHtml(runs, {}, "");
    ADD_FAILURE() << "a report of " << runs.size() << " series was made";
  } catch (const Exception& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find("takes at most 64")) << e.what();
  }
}

TEST(HtmlReport, ALibraryThatWouldEndItsScriptEarlyIsRefused) {
  // HTML tag names ignore case, so the capital form would end the script as well. The library text
  // is refused rather than altered.
  EXPECT_THROW(ReportHtml(TwoDates(), {}, "var s = '</SCRIPT>';"), Exception);
}

}  // namespace
}  // namespace tbt
