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

// Connects to the database Url names, after CheckPostgresUrl. Raises an
// Exception with the server's reason when that fails.
std::unique_ptr<SqlConnection> OpenPostgres(const std::string& Url);

}  // namespace tbt
