#pragma once

namespace platform {

// What SQLite's result codes say about the reason a statement failed.
class SQLiteResultCode {
public:
    // The database could not be read or written at that moment: a full disk, an I/O error, a lock
    // held elsewhere past the busy timeout, a read-only or unopenable file, memory that ran out.
    // Such a failure passes. A statement that fails by its own nature (a column that is there
    // already, a row a constraint refuses, a refusal by an authorizer) is no such failure.
    static bool isStorageFailure(int resultCode);
};

}  // namespace platform
