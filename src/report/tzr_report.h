// A table of text cells rendered as aligned text lines for a monospaced pane:
// each column is as wide as its longest text, cells are framed by "|", title
// rows span the table, and rule lines of "-" separate the groups. Reaching a
// row or cell that does not exist yet creates it, so callers never size the
// table in advance.
#pragma once

#include <cstdint>

#include "../platform/line_list.h"
#include "../platform/owned_list.h"
#include "tzr_report_item.h"

namespace tbt {

// Row kinds. A kind is set by addressing a negative column through
// TSReport::Cell; kinds below kReportClosingRow are spanning rows whose texts
// still count for the column widths.
constexpr int32_t kReportColumnRow = 0;
constexpr int32_t kReportTitleRow = -1;    // spans the table, ignored by the widths
constexpr int32_t kReportClosingRow = -2;  // a column row followed by a rule line

struct TReportRow {
  TSReportItem Item;
  int32_t Kind = kReportColumnRow;
};

class TSReport {
 public:
  OwnedList<TReportRow> Rows;  // display order, index 0 first
  // The largest cell count any row has reached since construction.
  int32_t MaxCols = 0;

  TSReport() = default;
  virtual ~TSReport() = default;
  // Rows notify this object by address, so it stays where it was made.
  TSReport(const TSReport&) = delete;
  TSReport& operator=(const TSReport&) = delete;

  // Frees every row; MaxCols keeps its value.
  void Clear();
  // The number of rows.
  int32_t Count() const;
  // Appends a row without cells whose growth raises MaxCols.
  TReportRow& AddRow();
  // Appends empty rows until row Index exists.
  void EnsureRow(int32_t Index);
  // The row at Index, created (with any missing rows before it) if needed.
  // A negative Index raises EListError.
  TReportRow& Row(int32_t Index);
  // The cell at (RowIndex, Col), created if needed. A negative Col sets the
  // row's Kind to Col and gives its first cell.
  TReportRecord& Cell(int32_t RowIndex, int32_t Col);
  // Appends a row and gives its cell Col; AddRowCell(kReportTitleRow) starts
  // a title row.
  TReportRecord& AddRowCell(int32_t Col);
  // A row's cell count changed: MaxCols becomes the larger of the two.
  void UpdateMaxCols(TSReportItem& Sender, int32_t NewCount);

  // Sets every column's width, growing every row to MaxCols cells, and
  // appends the whole table to Lines.
  void Render(LineList& Lines);

 private:
  void SetColumnWidths();
};

}  // namespace tbt
