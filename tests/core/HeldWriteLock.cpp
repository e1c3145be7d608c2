/*
 * Holds a write transaction on its own connection for the object's lifetime and cuts the
 * program-wide busy timeout meanwhile. The destructor rolls back only a transaction that began,
 * then restores the default timeout.
 */
#include "core/HeldWriteLock.h"

HeldWriteLock::HeldWriteLock(const std::filesystem::path& database, Readers readers) {
    SQLiteConnection::setBusyTimeout(kShortBusyTimeoutMilliseconds);
    // BEGIN EXCLUSIVE also keeps readers out, while BEGIN IMMEDIATE takes only the write lock;
    // held_ stays false when either the open or the BEGIN fails.
    held_ = holder_.open(database) &&
            holder_.execute(readers == Readers::ShutOut ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE");
}

HeldWriteLock::~HeldWriteLock() {
    if (held_) {
        holder_.runBestEffort("ROLLBACK");
    }
    holder_.close();
    SQLiteConnection::setBusyTimeout(SQLiteConnection::kBusyTimeoutMilliseconds);
}
