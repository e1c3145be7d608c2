/*
 * Sorts SQLite result codes into storage failures and the rest by their primary code alone.
 */
#include "platform/services/SQLiteResultCode.h"

#include <sqlite3.h>

namespace platform {

bool SQLiteResultCode::isStorageFailure(int resultCode) {
    // The low eight bits hold the primary code, so an extended code such as SQLITE_IOERR_READ
    // counts as SQLITE_IOERR.
    switch (resultCode & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_NOMEM:
        case SQLITE_PROTOCOL:
            return true;
        default:
            return false;
    }
}

}  // namespace platform
