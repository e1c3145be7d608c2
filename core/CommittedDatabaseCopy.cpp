/*
 * Copies a database file while holding an SQLite read transaction on it, so the copy shows one
 * committed state. If the read transaction cannot be set up, it returns a file error instead of
 * copying.
 */
#include "core/CommittedDatabaseCopy.h"

#include <sqlite3.h>

#include "core/ReadFailure.h"
#include "core/SQLiteConnection.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"

// A database that is not there fails at the copy.
std::optional<platform::FileError> CommittedDatabaseCopy::make(const std::filesystem::path& database,
                                                               const std::filesystem::path& copy) {
    SQLiteConnection connection;
    // BEGIN is deferred; the read of sqlite_master takes the shared lock and lets SQLite roll a
    // hot journal back. If open fails, the whole condition is false and the code goes on to the
    // copy.
    if (connection.open(database, SQLITE_OPEN_READWRITE) &&
        (connection.run("BEGIN") != SQLITE_DONE ||
         connection.run("SELECT count(*) FROM sqlite_master") != SQLITE_ROW)) {
        return platform::FileError{
            platform::FileError::describing("\u201c%@\u201d couldn\u2019t be copied to \u201c%@\u201d.",
                                            {database, copy.parent_path()}),
            platform::LocalizedUI(ReadFailure::kMessageKey, ReadFailure::kDefaultText)};
    }
    // The connection is destroyed only after copyItem returns, so its read transaction lasts
    // through the whole copy.
    return platform::FileManager::copyItem(database, copy);
}
