// The results store's embedded engine: one SQLite file.
#pragma once

#include <memory>
#include <string>

#include "app/history/sql_connection.h"

namespace tbt {

// Opens the SQLite database at Path, creating the file when Create is set
// (its folder must exist). Raises an Exception naming the file when it
// cannot be opened, or when Path names something other than a regular file.
std::unique_ptr<SqlConnection> OpenSqlite(const std::string& Path, bool Create);

}  // namespace tbt
