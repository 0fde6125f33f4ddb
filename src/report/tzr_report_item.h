// One row of a report table: an ordered, growing list of text cells, and the
// rendering of that row as one framed text line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "../platform/line_list.h"
#include "../platform/owned_list.h"

namespace tbt {

// One cell. ColWidth is the width of the cell's column, set when the table
// is rendered.
struct TReportRecord {
  std::string Text;
  int32_t ColWidth = 0;
};

class TSReportItem {
 public:
  // Called after the row has grown, with the new number of cells.
  using TCountChangeEvent = std::function<void(TSReportItem& Sender, int32_t NewCount)>;

  OwnedList<TReportRecord> Cells;  // column order, index 0 first
  TCountChangeEvent OnCountChange;

  TSReportItem() = default;
  virtual ~TSReportItem() = default;
  TSReportItem(const TSReportItem&) = delete;
  TSReportItem& operator=(const TSReportItem&) = delete;

  // Frees every cell without notifying.
  void Clear();
  // The number of cells.
  int32_t Count() const;
  // Appends an empty cell without notifying.
  TReportRecord& AddCell();
  // Grows the row to Index + 1 cells if it is shorter, then notifies once.
  void EnsureCell(int32_t Index);
  // The cell at Index, created (with any missing cells before it) if needed.
  // A negative Index raises EListError.
  TReportRecord& Cell(int32_t Index);

  // N copies of Ch; empty when N <= 0.
  static std::string RepeatChar(int32_t N, char Ch);

  // Appends this row's line to Lines, framed by rule lines as asked. A
  // spanning row writes its first cell's text across the width of all its
  // cells. Texts too long for their space are written whole.
  void RenderRow(LineList& Lines, bool Span, bool RuleBefore, bool RuleAfter);

 private:
  std::string SpanLine();
  std::string ColumnLine() const;
};

}  // namespace tbt
