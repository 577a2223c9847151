#pragma once

#include <string>

namespace cloudserver {

class PostgresConnection;

// The PostgreSQL store's tables, index and functions as numbered steps. A start applies
// the steps the database has not had yet, each in its own transaction, under a lock, so
// servers starting together apply each step once; a database from a newer server is
// refused rather than misread.
class PostgresSchema {
public:
    static constexpr int VERSION = 2;
    // The key of the advisory locks this store takes (with a second key of its own).
    static constexpr int LOCK_SPACE = 1297503811;

    static bool Migrate(PostgresConnection& db, std::string& error);
    // The version a database holds: 0 for an empty one, -1 when it cannot be read.
    static int Applied(PostgresConnection& db);
};

}  // namespace cloudserver
