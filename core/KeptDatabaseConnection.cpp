/*
 * Hands out one kept SQLite handle to the database path. It reopens when the file's identity
 * differs from the one recorded or cannot be read, and re-reads the identity after opening if it
 * was unreadable before.
 */
#include "core/KeptDatabaseConnection.h"

#include "core/KVDatabase.h"

sqlite3* KeptDatabaseConnection::handle() {
    const auto path = KVDatabase::databasePath();
    auto identity = platform::FileIdentity::of(path);
    if (connection_.isOpen() && identity && identity == opened_) {
        return connection_.handle();
    }
    close();
    if (!connection_.open(path)) {
        return nullptr;
    }
    opened_ = identity ? identity : platform::FileIdentity::of(path);
    return connection_.handle();
}

void KeptDatabaseConnection::close() {
    connection_.close();
    opened_.reset();
}
