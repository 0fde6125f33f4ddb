/*
 * Checks the text tables that a TSReport draws into a LineList, and how its rows and cells come
 * into being on demand. The rendering tests fill a report through AddRows or AddResult, draw it
 * through Rendered, and compare the output line by line, so rule lengths and padding count as much
 * as the texts. The later tests go below rendering: growth on access, the notice a TSReportItem
 * sends when it grows, negative indexes, and rows drawn without a table around them. The column
 * count lives in MaxCols, which outlasts Clear, so a test's outcome can depend on what its report
 * held earlier.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/line_list.h"
#include "report/tzr_report.h"

namespace tbt {
namespace {

using Lines = std::vector<std::string>;

// One row to add: Kind 0 adds a column row, a negative Kind a row of that
// kind made with AddRowCell.
struct RowLayout {
  // In the expected tables, -1 is a framed title that leaves column widths alone, -2 keeps the
  // column layout and adds a rule below, and -3 spans the table like a title but widens the first
  // column to fit its text.
  int32_t Kind;
  // A negative Kind needs at least one text, because AddRows reads the first without checking.
  std::vector<std::string> Texts;
};

// Appends the rows to whatever the report already holds. AddRowCell hands back the new row's first
// cell, so a negative Kind uses up text 0 there and the loop continues at 1: {-2, {"sum", "10"}}
// sets "sum" through AddRowCell and "10" through Cell(r, 1).
void AddRows(TSReport& Report, const std::vector<RowLayout>& Rows) {
  for (const RowLayout& row : Rows) {
    size_t first = 0;
    if (row.Kind < 0) {
      Report.AddRowCell(row.Kind).Text = row.Texts[first++];
    } else {
      Report.AddRow();
    }
    // The row just added is the last one, and Cell widens it as the loop goes along.
    const int32_t r = Report.Count() - 1;
    for (size_t i = first; i < row.Texts.size(); ++i)
      Report.Cell(r, static_cast<int32_t>(i)).Text = row.Texts[i];
    EXPECT_EQ(Report.Row(r).Kind, row.Kind);
  }
}

Lines Rendered(TSReport& Report) {
  LineList lines;
  Report.Render(lines);
  return lines.Lines();
}

struct RenderCase {
  const char* Name;
  std::vector<RowLayout> Rows;
  Lines Expected;
};

TEST(ReportRender, RendersFramedTables) {
  // Lengths follow from the column widths. A column row takes their sum + 3 per column + 1, a
  // spanning row their sum + 2 per column + 5, so the two agree at four columns and differ
  // elsewhere: widths 5 and 5 give 17 against 19 characters. A longer title stretches its own
  // rules instead. Here a title draws a rule below, and one above unless it is the second row;
  // hence the doubled rule before "Three" and the missing one above "T".
  const std::vector<RenderCase> cases = {
      {"title, header, data rows and a closing title",
       {{-1, {"Results"}},
        {0, {"Name", "a", "bb", "ccc"}},
        {0, {"x", "1.50", "2", "33 pix/s"}},
        {0, {"longer name", "12.25", "", " "}},
        {-1, {"Total: 3"}}},
       {"|-------------------------------------|",
        "| Results                             |",
        "|-------------------------------------|",
        "| Name        | a     | bb | ccc      |",
        "| x           | 1.50  | 2  | 33 pix/s |",
        "| longer name | 12.25 |    |          |",
        "|-------------------------------------|",
        "| Total: 3                            |",
        "|-------------------------------------|"}},
      {"two titles and a closing row in two columns",
       {{-1, {"First title"}},
        {-1, {"Second title"}},
        {0, {"k", "value"}},
        {0, {"alpha", "1"}},
        {-2, {"sum", "10"}},
        {0, {"beta", "22"}}},
       {"|-----------------|",
        "| First title     |",
        "|-----------------|",
        "| Second title    |",
        "|-----------------|",
        "| k     | value |",
        "| alpha | 1     |",
        "| sum   | 10    |",
        "|---------------|",
        "| beta  | 22    |"}},
      {"three adjacent titles: the third is framed above again",
       {{-1, {"One"}}, {-1, {"Two"}}, {-1, {"Three"}}, {0, {"alpha", "beta"}}},
       {"|----------------|",
        "| One            |",
        "|----------------|",
        "| Two            |",
        "|----------------|",
        "|----------------|",
        "| Three          |",
        "|----------------|",
        "| alpha | beta |"}},
      {"a title longer than the table keeps its text whole",
       {{0, {"ab", "c"}}, {0, {"d", "ef"}}, {-1, {"a title longer than the table"}}},
       {"|---------|",
        "| ab | c  |",
        "| d  | ef |",
        "|-------------------------------|",
        "| a title longer than the table |",
        "|-------------------------------|"}},
      {"a title right under a first column row has no rule above",
       {{0, {"k", "v"}}, {-1, {"T"}}},
       {"|-------|",
        "| k | v |",
        "| T       |",
        "|---------|"}},
      {"a title after a closing row gets its own rule above",
       {{0, {"k", "v"}}, {-2, {"sum", "10"}}, {-1, {"T"}}},
       {"|----------|",
        "| k   | v  |",
        "| sum | 10 |",
        "|----------|",
        "|------------|",
        "| T          |",
        "|------------|"}},
      {"a spanning row below -2 widens its column",
       {{0, {"a", "b"}}, {-3, {"wide"}}},
       {"|----------|",
        "| a    | b |",
        "| wide       |",
        "|------------|"}},
  };
  for (const RenderCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh report per case, since a reused one would carry the widest earlier column count into
    // the next table.
    TSReport report;
    AddRows(report, c.Rows);
    EXPECT_EQ(Rendered(report), c.Expected);
  }
}

void AddResult(TSReport& Report, const std::vector<std::string>& Texts) {
  // Cells are created on the row's item rather than through Report.Cell, so the four columns
  // expected later also depend on the report taking account of growth that happens there.
  TSReportItem& item = Report.AddRow().Item;
  for (size_t i = 0; i < Texts.size(); ++i) item.Cell(static_cast<int32_t>(i)).Text = Texts[i];
}

// The benchmark's table: 20 rows giving 32 lines of one length.
TEST(ReportRender, BenchmarkTable) {
  TSReport report;
  report.AddRowCell(kReportTitleRow).Text = "CPU: unknow";
  AddResult(report, {"Test name", "sec", "fps", "fillrate"});
  const std::vector<std::string> titles = {"Test 1: noise, 256x256, x2000",
                                           "Test 2: noise, 512x512, x1000",
                                           "Test 3: noise, 1600x1200, x120"};
  for (const std::string& title : titles) {
    report.AddRowCell(kReportTitleRow).Text = title;
    AddResult(report, {"Draw (transparent color)", "0.21", "9505.70", "594.107 Mpix/s"});
    AddResult(report, {"Draw alpha", "0.99", "2025.11", "126.570 Mpix/s"});
    AddResult(report, {"Draw alpha (MMX)", "0.31", "6367.40", "397.962 Mpix/s"});
    AddResult(report, {"Draw alpha (+alpha_range)", "1.11", "1800.02", "112.501 Mpix/s"});
  }
  report.AddRowCell(kReportTitleRow).Text = "Test 4: Game, 640*480 (4L, 4+300 Obj, bump), x100";
  AddResult(report, {"Game scene", "2.50", "40.00", " "});
  report.AddRowCell(kReportTitleRow).Text = "Total time: 9.87 sec";
  ASSERT_EQ(report.Count(), 20);

  const Lines lines = Rendered(report);
  // Fatal on mismatch, because the iterator range and lines[30] below would otherwise reach past
  // the end. The 32 lines are 20 rows plus two rules for each of the 6 titles.
  ASSERT_EQ(lines.size(), 32u);
  const Lines firstEleven(lines.begin(), lines.begin() + 11);
  EXPECT_EQ(firstEleven, (Lines{
      "|-------------------------------------------------------------|",
      "| CPU: unknow                                                 |",
      "|-------------------------------------------------------------|",
      "| Test name                 | sec  | fps     | fillrate       |",
      "|-------------------------------------------------------------|",
      "| Test 1: noise, 256x256, x2000                               |",
      "|-------------------------------------------------------------|",
      "| Draw (transparent color)  | 0.21 | 9505.70 | 594.107 Mpix/s |",
      "| Draw alpha                | 0.99 | 2025.11 | 126.570 Mpix/s |",
      "| Draw alpha (MMX)          | 0.31 | 6367.40 | 397.962 Mpix/s |",
      "| Draw alpha (+alpha_range) | 1.11 | 1800.02 | 112.501 Mpix/s |"}));
  // Widest texts are 25, 4, 7 and 14 characters: 50 + 3 * 4 + 1 = 63, and a title line gives the
  // same with 50 + 2 * 4 + 5.
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 63u) << line;
  EXPECT_EQ(lines[30], "| Total time: 9.87 sec                                        |");
}

TEST(ReportRender, EmptyOrClearedReportRendersNothing) {
  TSReport report;
  EXPECT_TRUE(Rendered(report).empty());
  AddRows(report, {{-1, {"Title"}}, {0, {"a", "b"}}});
  report.Clear();
  EXPECT_EQ(report.Count(), 0);
  EXPECT_TRUE(Rendered(report).empty());
}

TEST(ReportRender, AppendsAfterExistingLinesAndRepeatsIdentically) {
  TSReport report;
  AddRows(report, {{-1, {"Title"}}, {0, {"a", "bc"}}});
  LineList lines;
  lines.Add("kept");
  report.Render(lines);
  // Skips "kept", leaving what the first Render added.
  const Lines once(lines.Lines().begin() + 1, lines.Lines().end());
  report.Render(lines);
  Lines expected = {"kept"};
  expected.insert(expected.end(), once.begin(), once.end());
  expected.insert(expected.end(), once.begin(), once.end());
  EXPECT_EQ(lines.Lines(), expected);
  // The title's rule is 12 characters (1 + 2 + 2 * 2 + 5), two more than the column row below it.
  EXPECT_EQ(once.front(), "|----------|");
}

// Cleared reports keep their widest column count, so a narrower refill still
// renders the former number of columns.
TEST(ReportRender, ClearKeepsMaxCols) {
  TSReport report;
  AddRows(report, {{0, {"a", "b", "c"}}});
  report.Clear();
  EXPECT_EQ(report.MaxCols, 3);
  AddRows(report, {{0, {"a"}}});
  // The two leftover columns have width 0 but keep their padding and border: 1 + 3 * 3 + 1 = 11
  // characters.
  EXPECT_EQ(Rendered(report), (Lines{"|---------|", "| a |  |  |"}));
}

TEST(ReportGrowth, CellBeyondTheEndCreatesRowsAndCells) {
  TSReport report;
  // Called for its side effect: reading a missing cell creates it, along with the rows before it,
  // which stay without cells.
  report.Cell(5, 2);
  ASSERT_EQ(report.Count(), 6);
  for (int32_t r = 0; r < 5; ++r) {
    EXPECT_EQ(report.Row(r).Kind, kReportColumnRow);
    EXPECT_EQ(report.Row(r).Item.Count(), 0) << "row " << r;
  }
  EXPECT_EQ(report.Row(5).Item.Count(), 3);
  EXPECT_EQ(report.MaxCols, 3);

  const std::string row = "|  |  |  |";
  EXPECT_EQ(Rendered(report), (Lines{"|--------|", row, row, row, row, row, row}));
  // Rendering changes the report too: the five empty rows have been filled up to MaxCols.
  for (int32_t r = 0; r < 6; ++r) EXPECT_EQ(report.Row(r).Item.Count(), 3) << "row " << r;
}

TEST(ReportGrowth, TitleRowOnEmptyReport) {
  TSReport report;
  TReportRecord& cell = report.AddRowCell(kReportTitleRow);
  ASSERT_EQ(report.Count(), 1);
  EXPECT_EQ(report.Row(0).Kind, kReportTitleRow);
  EXPECT_EQ(report.Row(0).Item.Count(), 1);
  // The returned reference is the stored cell itself, so a text written through it ends up in the
  // table.
  EXPECT_EQ(&cell, &report.Row(0).Item.Cell(0));
  EXPECT_EQ(report.MaxCols, 1);
}

TEST(ReportGrowth, CellsKeepTheirTextWhenTheRowGrows) {
  TSReport report;
  report.Cell(0, 0).Text = "first";
  report.Cell(0, 4).Text = "fifth";
  EXPECT_EQ(report.Cell(0, 0).Text, "first");
  EXPECT_EQ(report.Cell(0, 4).Text, "fifth");
  EXPECT_EQ(report.Cell(0, 2).Text, "");
  EXPECT_EQ(report.Cell(0, 2).ColWidth, 0);
}

TEST(ReportItem, NotifiesOncePerGrowthWithTheNewCount) {
  TSReportItem item;
  std::vector<int32_t> counts;
  // The item has already grown when the callback runs, so Count() agrees with NewCount.
  item.OnCountChange = [&](TSReportItem& Sender, int32_t NewCount) {
    EXPECT_EQ(&Sender, &item);
    EXPECT_EQ(Sender.Count(), NewCount);
    counts.push_back(NewCount);
  };
  item.Cell(2);
  item.Cell(1);
  item.EnsureCell(2);
  item.Cell(4);
  item.AddCell();
  item.Clear();
  // Cell(2) grows the item from 0 to 3 and Cell(4) from 3 to 5, with one notice per jump rather
  // than one per cell. Access to existing cells, AddCell and Clear add no entry.
  EXPECT_EQ(counts, (std::vector<int32_t>{3, 5}));
  EXPECT_EQ(item.Count(), 0);
}

// Runs Reach and expects an EListError with exactly this message. Returning normally counts as a
// failure, and an exception of another type passes through to the test framework.
template <class Access>
void ExpectListError(Access&& Reach, const std::string& Message) {
  try {
    Reach();
    ADD_FAILURE() << "no error raised";
  } catch (const EListError& e) {
    EXPECT_EQ(e.what(), Message);
  }
}

TEST(ReportErrors, NegativeIndexRaisesAndGrowsNothing) {
  TSReport report;
  ExpectListError([&] { report.Row(-1); }, "List index out of bounds (-1)");
  ExpectListError([&] { report.Cell(-3, 0); }, "List index out of bounds (-3)");
  EXPECT_EQ(report.Count(), 0);
  EXPECT_EQ(report.MaxCols, 0);

  TSReportItem item;
  item.Cell(0);
  ExpectListError([&] { item.Cell(-2); }, "List index out of bounds (-2)");
  // Still the one cell made above: the rejected index added none.
  EXPECT_EQ(item.Count(), 1);
}

// Rows rendered on their own, with widths the table would never give them.
TEST(ReportItem, RenderRowWritesLongTextsWhole) {
  TSReportItem item;
  item.Cell(0).Text = "abcdef";
  item.Cell(0).ColWidth = 3;
  item.Cell(1).Text = "x";
  item.Cell(1).ColWidth = 2;
  LineList lines;
  // The flags select spanning layout, rule above and rule below, in that order. "abcdef" exceeds
  // its width of 3, and the rules follow the 15 characters really written, not the 12 that the
  // widths alone would give.
  item.RenderRow(lines, false, true, true);
  EXPECT_EQ(lines.Lines(), (Lines{"|-------------|", "| abcdef | x  |", "|-------------|"}));
}

TEST(ReportItem, RenderRowWithoutCells) {
  TSReportItem columns;
  LineList lines;
  columns.RenderRow(lines, false, true, false);
  // With no columns the row shrinks to its opening border, while the rule keeps both ends.
  EXPECT_EQ(lines.Lines(), (Lines{"||", "|"}));

  TSReportItem span;
  int32_t notified = 0;
  span.OnCountChange = [&](TSReportItem&, int32_t NewCount) { notified = NewCount; };
  lines.Clear();
  span.RenderRow(lines, true, false, false);
  // A spanning row needs a cell to take its text from, so drawing an empty item creates one and
  // sends the notice.
  EXPECT_EQ(span.Count(), 1);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(lines.Lines(), (Lines{"|   |"}));
}

}  // namespace
}  // namespace tbt
