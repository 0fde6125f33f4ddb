// The results store's tables, versioned: each version is one migration from
// the one before, applied in one transaction, and the table schema_version
// records where a database stands.
#pragma once

#include <cstdint>

#include "app/history/sql_connection.h"

namespace tbt {

// The version this program writes and reads.
int64_t LatestSchemaVersion();

// The version the database is at; 0 for a database without the store's
// tables.
int64_t SchemaVersion(SqlConnection& Connection);

// Whether the database holds tables although it has no schema version:
// another program's database, which the store must leave alone.
bool HoldsOtherTables(SqlConnection& Connection);

// Applies the migrations from the database's version up to UpTo (the
// latest by default) in one transaction. Raises an Exception when the
// database is at a version newer than this program knows.
void MigrateSchema(SqlConnection& Connection, int64_t UpTo = 0);

}  // namespace tbt
