// The columns of the store's runs and result_rows tables, each named once
// with how a value is bound from the record and read back into it: every
// INSERT and SELECT lists them from here, and the reader takes a row's
// values in the same order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/history/sql_connection.h"
#include "app/results/results.h"

namespace tbt {

template <class Record>
struct StoreColumn {
  const char* Name;
  SqlValue (*Bind)(const Record&);
  void (*Read)(const SqlValue&, Record&);
};

// A result row as the result_rows table holds it: its place in the run and
// its run's instruction set and thread count beside its figures.
struct StoredRow {
  int64_t TargetPosition = 0;
  std::string Target;
  int32_t Threads = 1;
  int64_t Position = 0;
  RowSeries Series;
};

// The runs table's columns but its key: the run's context without its
// caches and assets, which have tables of their own.
const std::vector<StoreColumn<RunContext>>& RunColumns();

// The result_rows table's columns but its key and run_id.
const std::vector<StoreColumn<StoredRow>>& RowColumns();

// "p.a, p.b, ..." for table alias Prefix (none when empty).
template <class Record>
std::string ColumnList(const std::vector<StoreColumn<Record>>& Columns, const std::string& Prefix = "") {
  std::string list;
  for (const StoreColumn<Record>& c : Columns) list += (list.empty() ? "" : ", ") + Prefix + c.Name;
  return list;
}

// "$First, $First+1, ..." for the columns' values.
template <class Record>
std::string Placeholders(const std::vector<StoreColumn<Record>>& Columns, size_t First = 1) {
  std::string list;
  for (size_t i = 0; i < Columns.size(); ++i) list += (i ? ", $" : "$") + std::to_string(First + i);
  return list;
}

// The record's values, after Leading.
template <class Record>
std::vector<SqlValue> Bound(const std::vector<StoreColumn<Record>>& Columns, const Record& From,
                            std::vector<SqlValue> Leading = {}) {
  for (const StoreColumn<Record>& c : Columns) Leading.push_back(c.Bind(From));
  return Leading;
}

// The record read from Row's values, starting at column First.
template <class Record>
void ReadColumns(const std::vector<StoreColumn<Record>>& Columns, const SqlRow& Row, size_t First, Record& Into) {
  for (size_t i = 0; i < Columns.size(); ++i) Columns[i].Read(Row.at(First + i), Into);
}

}  // namespace tbt
