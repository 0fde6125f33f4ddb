// Cells of comma-separated values, written alike by every CSV the program
// writes: its results and its history.
#pragma once

#include <string>

namespace tbt {

// A text cell as RFC 4180 writes it, quoted where it holds a separator, a
// quote or a line break. A cell that a spreadsheet would take for a formula
// (it starts with =, +, -, @, a tab or a carriage return) gets a leading '
// and quotes, as spreadsheet-safe CSV writers do, so that opening the file
// never runs what a saved result's names hold.
std::string CsvText(const std::string& Field);

// A number cell: the shortest fixed-point text that reads back as the same
// double.
std::string CsvNumber(double Value);

}  // namespace tbt
