#include "report/tzr_report.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/text_width.h"

namespace tbt {

namespace {

bool IsSpanning(int32_t Kind) { return Kind < 0 && Kind != kReportClosingRow; }

}  // namespace

void TSReport::Clear() { Rows.Clear(); }

int32_t TSReport::Count() const { return Rows.Count(); }

TReportRow& TSReport::AddRow() {
  auto row = std::make_unique<TReportRow>();
  row->Item.OnCountChange = std::bind_front(&TSReport::UpdateMaxCols, this);
  return Rows.Add(std::move(row));
}

void TSReport::EnsureRow(int32_t Index) {
  while (Count() <= Index) AddRow();
}

TReportRow& TSReport::Row(int32_t Index) {
  EnsureRow(Index);
  return Rows.Get(Index);
}

TReportRecord& TSReport::Cell(int32_t RowIndex, int32_t Col) {
  TReportRow& row = Row(RowIndex);
  if (Col >= 0) return row.Item.Cell(Col);
  row.Kind = Col;
  return row.Item.Cell(0);
}

TReportRecord& TSReport::AddRowCell(int32_t Col) { return Cell(Count(), Col); }

void TSReport::UpdateMaxCols(TSReportItem& /*Sender*/, int32_t NewCount) {
  MaxCols = std::max(MaxCols, NewCount);
}

// Title texts do not widen their columns, but title rows still get every
// column's width so that they span the whole table.
void TSReport::SetColumnWidths() {
  const int32_t cols = MaxCols;
  for (int32_t c = 0; c < cols; ++c) {
    int32_t width = 0;
    for (int32_t r = 0; r < Count(); ++r) {
      if (Row(r).Kind == kReportTitleRow) continue;
      width = std::max(width, static_cast<int32_t>(DisplayWidth(Cell(r, c).Text)));
    }
    for (int32_t r = 0; r < Count(); ++r) Cell(r, c).ColWidth = width;
  }
}

// The first row opens the table with a rule line. A spanning row gets a rule
// line above it too, unless the row above it got one above itself; so in a run
// of adjacent titles every second one leans on the rule line under the one
// before it.
void TSReport::Render(LineList& Lines) {
  SetColumnWidths();
  bool previousRule = false;
  for (int32_t r = 0; r < Count(); ++r) {
    TReportRow& row = Row(r);
    bool rule = r == 0;
    if (IsSpanning(row.Kind)) {
      rule = rule || !previousRule;
      row.Item.RenderRow(Lines, true, rule, true);
    } else {
      row.Item.RenderRow(Lines, false, rule, row.Kind == kReportClosingRow);
    }
    previousRule = rule;
  }
}

}  // namespace tbt
