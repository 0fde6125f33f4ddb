// The results store's embedded engine: one SQLite file.
#pragma once

#include <memory>
#include <string>

#include "app/history/sql_connection.h"

namespace tbt {

// Opens the SQLite database at Path. For reading, only an existing file,
// opened read-only: nothing in it or beside it changes. For writing, the
// file is created when missing (its folder must exist), Path must pass the
// checks of every other output (a link planted in a shared folder, a
// directory, a folder that cannot be written are refused). Raises an Exception naming the file when
// it cannot be opened, or when Path names something other than a regular
// file.
std::unique_ptr<SqlConnection> OpenSqlite(const std::string& Path, StoreAccess Access);

}  // namespace tbt
