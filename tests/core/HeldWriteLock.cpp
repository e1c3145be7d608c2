#include "core/HeldWriteLock.h"

HeldWriteLock::HeldWriteLock(const std::filesystem::path& database) {
    SQLiteConnection::setBusyTimeout(kShortBusyTimeoutMilliseconds);
    held_ = holder_.open(database) && holder_.execute("BEGIN IMMEDIATE");
}

HeldWriteLock::~HeldWriteLock() {
    if (held_) {
        holder_.runBestEffort("ROLLBACK");
    }
    holder_.close();
    SQLiteConnection::setBusyTimeout(SQLiteConnection::kBusyTimeoutMilliseconds);
}
