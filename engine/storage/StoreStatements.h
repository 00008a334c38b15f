#pragma once
// The two statements that write the store's one table, prepared the same way
// by the main connection and by the background connection that retries
// queued writes.
#include <sqlite3.h>

namespace engine {

/// Prepares the upsert (?1 key, ?2 value) and the delete (?1 key); returns SQLite's code.
inline int PrepareWriteStatements(sqlite3* db, sqlite3_stmt** upsert, sqlite3_stmt** remove) {
    int rc = sqlite3_prepare_v2(db,
                                "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                                "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                                -1, upsert, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v2(db, "DELETE FROM kv WHERE key = ?1", -1, remove, nullptr);
    }
    return rc;
}

} // namespace engine
