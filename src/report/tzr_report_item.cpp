#include "report/tzr_report_item.h"

#include <memory>

#include "platform/text_width.h"

namespace tbt {

namespace {

// A text padded with spaces to Width; a longer text stays whole.
std::string Padded(const std::string& Text, int32_t Width) {
  return Text + TSReportItem::RepeatChar(Width - static_cast<int32_t>(DisplayWidth(Text)), ' ');
}

// A line of dashes between two bars, as long as Line.
std::string RuleFor(const std::string& Line) {
  return "|" + TSReportItem::RepeatChar(static_cast<int32_t>(DisplayWidth(Line)) - 2, '-') + "|";
}

}  // namespace

void TSReportItem::Clear() { Cells.Clear(); }

int32_t TSReportItem::Count() const { return Cells.Count(); }

TReportRecord& TSReportItem::AddCell() { return Cells.Add(std::make_unique<TReportRecord>()); }

void TSReportItem::EnsureCell(int32_t Index) {
  if (Index < Count()) return;
  while (Count() <= Index) AddCell();
  if (OnCountChange) OnCountChange(*this, Count());
}

TReportRecord& TSReportItem::Cell(int32_t Index) {
  EnsureCell(Index);
  return Cells.Get(Index);
}

std::string TSReportItem::RepeatChar(int32_t N, char Ch) {
  return N > 0 ? std::string(static_cast<size_t>(N), Ch) : std::string();
}

// The width is taken before the first cell is reached, so a row without
// cells spans only the frame of the cell created here.
std::string TSReportItem::SpanLine() {
  int32_t total = 1;
  for (int32_t i = 0; i < Count(); ++i) total += Cells.Get(i).ColWidth + 2;
  return "| " + Padded(Cell(0).Text, total) + " |";
}

std::string TSReportItem::ColumnLine() const {
  std::string line;
  for (int32_t i = 0; i < Count(); ++i) {
    const TReportRecord& cell = Cells.Get(i);
    line += "| " + Padded(cell.Text, cell.ColWidth) + " ";
  }
  return line + "|";
}

void TSReportItem::RenderRow(LineList& Lines, bool Span, bool RuleBefore, bool RuleAfter) {
  const std::string line = Span ? SpanLine() : ColumnLine();
  if (RuleBefore) Lines.Add(RuleFor(line));
  Lines.Add(line);
  if (RuleAfter) Lines.Add(RuleFor(line));
}

}  // namespace tbt
