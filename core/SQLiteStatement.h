#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>

// One prepared statement, finalised when it goes out of scope. Only the first statement of
// a text with several is prepared; a text holding a NUL byte is not prepared at all (SQLite
// would read it only up to that byte).
class SQLiteStatement {
public:
    SQLiteStatement(sqlite3* connection, const std::string& sql);
    ~SQLiteStatement();
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;

    bool isPrepared() const { return statement_ != nullptr; }
    // Steps once; SQLITE_ROW, SQLITE_DONE or an error code (SQLITE_MISUSE when not prepared).
    int step();
    bool stepRow() { return step() == SQLITE_ROW; }
    // Binds a text to the parameter at the index (the first is 1); SQLite keeps its own copy.
    void bindText(int index, const std::string& text);
    // Makes the statement ready to run again; bound values stay until bound anew.
    void reset();
    // Binds a value read from another statement (a column value) to the 1-based parameter.
    bool bindValue(int parameter, const sqlite3_value* value);

    int columnCount() const;
    sqlite3_value* columnValue(int column) const;
    bool isNull(int column) const;
    std::int32_t intColumn(int column) const;
    // The column's text; nullopt for NULL.
    std::optional<std::string> textColumn(int column) const;
    // The column's text; empty for NULL.
    std::string textOrEmpty(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
};
