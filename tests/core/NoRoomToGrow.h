#pragma once

#include <sqlite3.h>

#include <filesystem>

// Every connection opened to the file while one lives may not make it grow by a page, as on a disk
// without room: a statement that needs another page fails with SQLITE_FULL, and SQLite may take
// back that statement alone and leave its transaction open.
class NoRoomToGrow {
public:
    explicit NoRoomToGrow(const std::filesystem::path& file);
    ~NoRoomToGrow();
    NoRoomToGrow(const NoRoomToGrow&) = delete;
    NoRoomToGrow& operator=(const NoRoomToGrow&) = delete;

private:
    static int install(sqlite3* connection, char**, const sqlite3_api_routines*);

    static inline std::filesystem::path file_;
};
