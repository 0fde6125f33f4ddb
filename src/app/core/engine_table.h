// The table the window shows after "Go", made from a run's rows: the
// window and the command line both render it with this one function.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/row_result.h"
#include "report/tzr_report.h"

namespace tbt {

// What the table of one plain run shows beside its rows.
struct PlainRunFacts {
  std::string CpuName;  // as the table shows it (cut to 54 characters)
  double TotalSeconds = 0;
};

// A row's cells: its name, seconds with two decimals, frames per second and
// fill rate ("n/a" where the time was too short to give a rate; " " for a
// row without a fill rate).
std::vector<std::string> EngineRowCells(const RowResult& Row);

// Adds to Report (a report's rows know their report, so it is filled in
// place): the processor (with the thread count where it is not 1), a
// header, each test's title over its rows, and the total time. Titles go in
// rows under the processor's, Notes in rows under the total time.
void AddEngineTable(TSReport& Report, const PlainRunFacts& Run, int32_t Threads, const std::vector<RowResult>& Rows,
                    const std::vector<std::string>& Titles = {}, const std::vector<std::string>& Notes = {});

}  // namespace tbt
