/*
 * Counts storage failures per thread; note raises the count, and a watch compares it with the
 * count taken when it was built.
 */
#include "core/StorageFailureWatch.h"

#include "platform/services/SQLiteResultCode.h"

namespace {

// thread_local, so failures on other threads never change what a watch on this thread sees.
thread_local std::uint64_t storageFailures = 0;

}  // namespace

StorageFailureWatch::StorageFailureWatch() : failuresAtStart_(storageFailures) {}

bool StorageFailureWatch::sawFailure() const {
    return storageFailures != failuresAtStart_;
}

void StorageFailureWatch::note(int resultCode) {
    if (platform::SQLiteResultCode::isStorageFailure(resultCode)) {
        ++storageFailures;
    }
}
