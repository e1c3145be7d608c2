#include "core/StorageFailureWatch.h"

#include <sqlite3.h>

namespace {

thread_local std::uint64_t storageFailures = 0;

}  // namespace

StorageFailureWatch::StorageFailureWatch() : failuresAtStart_(storageFailures) {}

bool StorageFailureWatch::sawFailure() const {
    return storageFailures != failuresAtStart_;
}

bool StorageFailureWatch::isStorageFailure(int resultCode) {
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

void StorageFailureWatch::note(int resultCode) {
    if (isStorageFailure(resultCode)) {
        ++storageFailures;
    }
}
