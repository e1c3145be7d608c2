#pragma once

namespace platform {

// The files SQLite opens for a database (the database, its rollback journal, its write-ahead log)
// taken as regular files only: one that stands there as a folder, FIFO, device or socket cannot
// be opened (SQLITE_CANTOPEN), where SQLite's own open would wait for a FIFO's other end for good.
// Everything else is done as the default VFS does it.
class SQLiteRegularFiles {
public:
    // The VFS's name for sqlite3_open_v2; registered with SQLite on first use. Null (SQLite's
    // default) when it could not be registered.
    static const char* vfsName();
};

}  // namespace platform
