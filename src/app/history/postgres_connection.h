// The results store on a PostgreSQL server, for a team whose machines all
// record to one place. Passwords come from libpq's own sources (PGPASSWORD,
// ~/.pgpass, PGPASSFILE), never from the command line.
#pragma once

#include <memory>
#include <string>

#include "app/history/sql_connection.h"

namespace tbt {

// Raises an Exception when the URL cannot be parsed or carries a password:
// a password typed on a command line is seen by every user of the machine
// (ps) and kept in shell histories.
void CheckPostgresUrl(const std::string& Url);

// Connects to the database Url names, after CheckPostgresUrl, within the
// URL's connect_timeout (10 seconds without one), and bounds each
// statement's and lock's wait unless the URL's options set them
// (statement_timeout 60 s, lock_timeout 30 s); a stop ends any wait. A
// connection for reading is read-only. Raises an Exception with the
// server's reason when that fails.
std::unique_ptr<SqlConnection> OpenPostgres(const std::string& Url, StoreAccess Access);

}  // namespace tbt
