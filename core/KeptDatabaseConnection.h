#pragma once

#include <sqlite3.h>

#include <optional>

#include "core/SQLiteConnection.h"
#include "platform/foundation/FileIdentity.h"

// A connection to database.sql that stays open for its owner's life instead of being opened for
// each batch of queries. It follows the file: when another file takes the place of the one it
// opened (a restore, an import, the move into the group container), the next handle() opens that
// one.
class KeptDatabaseConnection {
public:
    // The open connection, or nullptr when the file cannot be opened.
    sqlite3* handle();
    void close();

private:
    SQLiteConnection connection_;
    std::optional<platform::FileIdentity> opened_;
};
