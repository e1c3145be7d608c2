#pragma once

#include <cstdint>

// Sees whether the database could not be read or written on this thread while the watch lived
// (a storage failure, as platform::SQLiteResultCode tells them apart). Such a failure passes, so
// work that met one is to be tried again later.
class StorageFailureWatch {
public:
    StorageFailureWatch();

    bool sawFailure() const;

    // Called with the result of every open, prepare and step.
    static void note(int resultCode);

private:
    std::uint64_t failuresAtStart_;
};
