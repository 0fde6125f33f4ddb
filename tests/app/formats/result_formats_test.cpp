// The result written as CSV, Markdown and text tables, from the saved
// fixture results.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <tuple>

#include "app/formats/chart_file.h"
#include "app/formats/result_csv.h"
#include "app/formats/result_formats.h"
#include "app/formats/result_json.h"
#include "app/formats/result_markdown.h"
#include "app/formats/stats_table.h"

namespace tbt {
namespace {

const std::string kBefore = std::string(TBT_TEST_DATA_DIR) + "result_before.json";
const std::string kAfter = std::string(TBT_TEST_DATA_DIR) + "result_after.json";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Splits one CSV line, honouring quoted fields with doubled quotes.
std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') fields.back() += '"', ++i;
    else if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) fields.emplace_back();
    else fields.back() += c;
  }
  return fields;
}

bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST(ResultCsv, OneLinePerRowAndInstructionSetWithQuotedTitles) {
  const std::vector<std::string> lines = Lines(ResultsToCsv(ReadResultsFile(kBefore)));
  ASSERT_EQ(5u, lines.size());  // header, three avx2 rows, one emu128 row
  const std::vector<std::string> header = CsvFields(lines[0]);
  EXPECT_EQ(22u, header.size());
  for (const std::string& line : lines) EXPECT_EQ(header.size(), CsvFields(line).size()) << line;
  const auto field = [&](size_t line, const std::string& name) {
    return CsvFields(lines[line])[std::find(header.begin(), header.end(), name) - header.begin()];
  };
  EXPECT_EQ("Test 1: noise, 256x256, x2000", field(1, "test"));  // holds commas, so quoted
  EXPECT_EQ("0.02", field(1, "seconds_median"));
  EXPECT_EQ("0.0195", field(1, "seconds_min"));
  EXPECT_EQ("100000", field(1, "fps"));
  EXPECT_EQ("6553600000", field(1, "pixels_per_second"));
  EXPECT_EQ("00000000000000a1", field(1, "checksum"));
  EXPECT_EQ("", field(1, "frame_p95"));
  EXPECT_EQ("0.0012", field(3, "frame_p95"));
  EXPECT_EQ("emu128", field(4, "isa"));
  EXPECT_EQ("1", field(4, "threads"));  // saved before threads were measured
  EXPECT_EQ("7", field(4, "seed"));

  const ResultSet after = ReadResultsFile(kAfter);
  Comparison c = Compare(after, ReadResultsFile(kBefore), "before.json");
  std::vector<std::string> compared = Lines(ResultsToCsv(after, &c));
  EXPECT_EQ("fps_before,ratio,matched_with", compared[0].substr(compared[0].size() - 29));
  EXPECT_EQ(",100000,1.25,", compared[1].substr(compared[1].size() - 13));
  EXPECT_EQ(",,,", compared[3].substr(compared[3].size() - 3));  // a row the baseline lacks
  // Gated, each row says the gate's verdict; cross-matched, what it was matched with.
  Gate(c, 10);
  compared = Lines(ResultsToCsv(after, &c));
  EXPECT_EQ("fps_before,ratio,matched_with,verdict", compared[0].substr(compared[0].size() - 37));
  EXPECT_EQ(",100000,1.25,,ok", compared[1].substr(compared[1].size() - 16));
  EXPECT_EQ(",SLOWER", compared[2].substr(compared[2].size() - 7));
  EXPECT_EQ(",,,,not gated", compared[3].substr(compared[3].size() - 13));
  ResultSet twoThreads = after;
  twoThreads.Runs[0].Threads = 2;
  const Comparison across = Compare(twoThreads, ReadResultsFile(kBefore), "before.json", true);
  const std::string matched = Lines(ResultsToCsv(twoThreads, &across))[1];
  EXPECT_EQ(",100000,1.25,avx2", matched.substr(matched.size() - 17));
}

// Six columns at most, the test's title once per test, the baseline named
// by its date, the verdict in its column and the warnings as a list.
TEST(ResultMarkdown, APullRequestTableOfSixColumnsAtMost) {
  const ResultSet after = ReadResultsFile(kAfter);
  const std::vector<std::string> plain = Lines(ResultsToMarkdown(ReadResultsFile(kBefore)));
  EXPECT_EQ("### tbtbench 0.1.0 on Test CPU 3000", plain[0]);
  EXPECT_TRUE(Contains(plain, "| Test | Routine | fps | fill rate | spread | of limit |"));
  EXPECT_TRUE(
      Contains(plain, "| avx2: Test 1: noise, 256x256, x2000 | Draw alpha | 100000.00 | 6.104 Gpix/s | 5.0% |  |"));
  EXPECT_TRUE(Contains(plain, "|  | Draw alpha (MMX) | 50000.00 | 3.052 Gpix/s | 0.0% |  |"));
  EXPECT_TRUE(Contains(plain, "| emu128: Test 1: noise, 256x256, x2000 | Draw alpha | 10000.00 | 625.000 Mpix/s |"));

  Comparison c = Compare(after, ReadResultsFile(kBefore), "before.json");
  EXPECT_TRUE(Contains(Lines(ResultsToMarkdown(after, &c)), "| Test | Routine | fps before | fps now | ratio |"));
  Gate(c, 10);
  const std::vector<std::string> lines = Lines(ResultsToMarkdown(after, &c));
  EXPECT_TRUE(Contains(lines, "Compared with before.json (2026-01-02T03:04:05Z): geometric mean of the ratios 1.014x"));
  EXPECT_TRUE(Contains(lines, "| Test | Routine | fps before | fps now | ratio | gate |"));
  EXPECT_TRUE(Contains(lines, "| Test 1: noise, 256x256, x2000 | Draw alpha | 100000.00 | 125000.00 | 1.250x | ok |"));
  EXPECT_TRUE(Contains(lines, "|  | Draw alpha (MMX) | 50000.00 | 41666.67 | 0.833x | SLOWER |"));
  EXPECT_TRUE(Contains(lines, "|  | Draw alpha (+alpha\\_range) |  | 66666.67 | unmatched | not gated |"));
  EXPECT_TRUE(Contains(lines,
                       "Gate: SLOWER: the fastest repeat of this result takes more than 10.0% more time than that of "
                       "before.json, and a rank test over the repeats agrees at 1%; within spread: "));
  EXPECT_TRUE(Contains(lines, "- wide spread of 12.5%"));
  // Every table line has as many cells as the header, and no more than six.
  const auto cells = [](const std::string& l) {
    int count = 0;
    for (size_t i = 0; i < l.size(); ++i) count += l[i] == '|' && (i == 0 || l[i - 1] != '\\');
    return count - 1;
  };
  for (const std::vector<std::string>* table : {&plain, &lines})
    for (const std::string& l : *table) {
      if (l.rfind("|", 0) == 0) {
        EXPECT_EQ(6, cells(l)) << l;
      }
    }
  ResultSet fromBuild = ReadResultsFile(kBefore);
  fromBuild.Context.GitCommit = "0123456789abcdef0123";
  const Comparison ofBuild = Compare(after, fromBuild, "main.json");
  EXPECT_TRUE(Contains(Lines(ResultsToMarkdown(after, &ofBuild)),
                       "Compared with main.json (commit 0123456789ab, 2026-01-02T03:04:05Z): geometric mean"));
}

// The plain run's table is written as the benchmark rendered it; saved or
// repeated runs get the table of medians; several sets add the speed-up.
TEST(ResultsOutput, TableFormatPicksTheTables) {
  ResultSet results = ReadResultsFile(kBefore);
  std::vector<std::string> names;
  for (const ResultFormat& format : kResultFormats) names.emplace_back(format.Name);
  EXPECT_EQ((std::vector<std::string>{"table", "json", "csv", "markdown"}), names);
  EXPECT_EQ(FormatNamed("json")->Write(results, nullptr, false), ResultsToJson(results));
  EXPECT_EQ(FormatNamed("csv")->Write(results, nullptr, false), ResultsToCsv(results));
  EXPECT_EQ(FormatNamed("markdown")->Write(results, nullptr, false), ResultsToMarkdown(results));
  EXPECT_EQ(nullptr, FormatNamed("xml"));

  std::vector<std::string> table = Lines(ResultsToTable(results, nullptr, false));
  EXPECT_TRUE(Contains(table, "| avx2, 1 thread: median of 5 runs"));
  EXPECT_TRUE(Contains(table, "| emu128, 1 thread: median of 5 runs"));
  EXPECT_TRUE(
      Contains(table, "| Speed-up over emu128 on 1 thread (frames per second) "));  // no plain C++ run: the last serves
  EXPECT_FALSE(Contains(table, "checksum"));
  EXPECT_TRUE(
      Contains(Lines(ResultsToTable(results, nullptr, true)), "| avx2, 1 thread: work checksums and frame times"));

  results.Context.Repeat = 0;
  results.Runs.resize(1);
  results.Runs[0].Plain = PlainRunFacts{"Test CPU 3000", 0.5};
  table = Lines(ResultsToTable(results, nullptr, false));
  EXPECT_EQ(0u, table[1].find("| CPU: Test CPU 3000 "));  // as the window shows it, unnamed
  EXPECT_EQ(0u, table[3].find("| Test name "));
  EXPECT_TRUE(Contains(table, "| Total time: 0.50 sec"));
  const ComparisonSet c{
      {{"same.json", "P", "D"}, {"this run", "P", "D"}}, {Compare(results, results, "same.json")}, {}};
  EXPECT_TRUE(Contains(Lines(ResultsToTable(results, &c, false)), "| [1] same.json: P, D"));
}

// Among several plain runs (--isa all, --threads 1,2), each table names its
// run and the seed under the processor's row, which alone would make them
// all look alike, and says what its units mean. A single plain run keeps
// the table as rendered (above).
TEST(ResultsOutput, SeveralPlainRunsEachNameTheirRunTheSeedAndTheUnits) {
  const struct {
    std::vector<std::pair<std::string, int32_t>> runs;
    std::vector<std::string> titles;
  } cases[] = {
      {{{"avx2", 1}, {"emu128", 1}}, {"avx2, 1 thread: one run, seed 7", "emu128, 1 thread: one run, seed 7"}},
      {{{"avx2", 1}, {"avx2", 2}}, {"avx2, 1 thread: one run, seed 7", "avx2, 2 threads: one run, seed 7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.titles.back());
    ResultSet results = ReadResultsFile(kBefore);
    results.Context.Repeat = 0;
    results.Runs.resize(c.runs.size());
    for (size_t i = 0; i < c.runs.size(); ++i) {
      std::tie(results.Runs[i].Target, results.Runs[i].Threads) = c.runs[i];
      results.Runs[i].Rows = results.Runs[0].Rows;
      results.Runs[i].Plain = PlainRunFacts{"Test CPU 3000", 0.02};
    }
    const std::vector<std::string> plain = PlainTable(results.Runs[0], results.Context, false);
    const std::string text = ResultsToTable(results, nullptr, false);
    size_t start = 0;  // tables are set apart by an empty line
    for (const std::string& title : c.titles) {
      const size_t end = text.find("\n\n", start);
      const std::vector<std::string> table = Lines(text.substr(start, end - start));
      start = end + 2;
      ASSERT_EQ(plain.size() + 4, table.size());
      EXPECT_EQ(0u, table[1].find("| CPU: Test CPU 3000"));
      EXPECT_EQ(0u, table[3].find("| " + title + " ")) << table[3];
      EXPECT_EQ(0u, table[table.size() - 2].find("| 1 Gpix = 2^30 pixels, 1 Mpix = 2^20, 1 Kpix = 2^10 "));
      for (const std::string& line : table) EXPECT_EQ(table[0].size(), line.size()) << line;
    }
  }
}

// The game scene draws each frame in many layers, so its frame area per
// second is no fill rate: the window's table leaves it blank, and so does
// every other output; the chart of fill rates leaves it out.
TEST(ResultFormats, TheGameSceneHasNoFillRateInAnyFormat) {
  const ResultSet after = ReadResultsFile(kAfter);
  const std::vector<RowSeries>& rows = after.Runs.at(0).Rows;
  ASSERT_EQ("Game scene", rows.at(3).Row.Routine);
  const nlohmann::json json = nlohmann::json::parse(ResultsToJson(after));
  EXPECT_EQ(8192000000.0, json["runs"][0]["rows"][0].value("pixels_per_second", 0.0));
  EXPECT_FALSE(json["runs"][0]["rows"][3].contains("pixels_per_second"));
  const std::vector<std::string> csv = Lines(ResultsToCsv(after));
  const std::vector<std::string> header = CsvFields(csv[0]);
  const size_t rate = std::find(header.begin(), header.end(), "pixels_per_second") - header.begin();
  EXPECT_EQ("8192000000", CsvFields(csv.at(1)).at(rate));
  EXPECT_EQ("", CsvFields(csv.at(4)).at(rate));
  EXPECT_TRUE(Contains(Lines(ResultsToMarkdown(after, nullptr)), "| Game scene | 1000.00 |  | 0.0% |  |"));
  const BarChart chart = ChartOfResults({{"now", &after}});
  EXPECT_EQ(3u, chart.Groups.size());
  EXPECT_EQ(chart.Groups.end(), std::find(chart.Groups.begin(), chart.Groups.end(), "640x480 Game scene"));
}

}  // namespace
}  // namespace tbt

namespace tbt {
namespace {

// Names from a saved result reach spreadsheets and rendered Markdown: a
// cell a spreadsheet would evaluate is quoted and starts with ', and
// Markdown shows HTML and link syntax as text.
TEST(ResultFormats, NamesCannotBecomeFormulasLinksOrMarkup) {
  const struct {
    std::string name, csvCell, markdownCell;
  } cases[] = {
      {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")", "=HYPERLINK(&quot;http://x&quot;)"},
      {"+1", "'+1", "+1"},
      {"-2+3", "'-2+3", "-2+3"},
      {"@SUM(A1)", "'@SUM(A1)", "@SUM(A1)"},
      {"<script>alert(1)</script>", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"<img src=x onerror=alert(1)>", "<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
      {"[x](javascript:alert(1))", "[x](javascript:alert(1))", "\\[x\\](javascript:alert(1))"},
      {"a|b `c` *d*", "a|b `c` *d*", "a\\|b \\`c\\` \\*d\\*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResultSet results = ReadResultsFile(kBefore);
    results.Runs[0].Rows[0].Row.Routine = c.name;
    const std::vector<std::string> csv = Lines(ResultsToCsv(results));
    EXPECT_EQ(c.csvCell, CsvFields(csv.at(1)).at(4));
    if (c.csvCell[0] == '\'') {
      EXPECT_NE(std::string::npos, csv.at(1).find(",\"'")) << csv.at(1);
    }
    const std::string markdown = ResultsToMarkdown(results, nullptr);
    EXPECT_NE(std::string::npos, markdown.find("| " + c.markdownCell + " |")) << markdown;
  }
}

}  // namespace
}  // namespace tbt
