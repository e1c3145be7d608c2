#pragma once

#include <cstdint>

// Sees whether the database could not be read or written on this thread while the watch lived:
// a full disk, an I/O error, a lock held elsewhere past the busy timeout, a read-only or
// unopenable file, memory that ran out. Such a failure passes, so work that met one is to be
// tried again later. A statement that fails by its own nature (a column that is there already, a
// row a constraint refuses, a refusal by an authorizer) is no such failure.
class StorageFailureWatch {
public:
    StorageFailureWatch();

    bool sawFailure() const;

    static bool isStorageFailure(int resultCode);
    // Called with the result of every open, prepare and step.
    static void note(int resultCode);

private:
    std::uint64_t failuresAtStart_;
};
