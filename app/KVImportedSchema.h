#pragma once

#include <sqlite3.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// The tables a handed-over database may hold and how its rows reach a fresh file. Only the
// program's own tables are taken (EXERCISE, WORKOUT, LOG, TRACKER, SETTINGS), each with columns
// that a version of the program created, plus their indexes; a trigger, view, virtual table,
// any other table or column, or a generated column refuses the whole file. The copy is made
// with the program's own column definitions, so nothing of the handed-over schema (constraints,
// defaults, indexes) comes along.
class KVImportedSchema {
public:
    // Table name (upper case) → the file's columns of it, in the file's order (lower case).
    using Tables = std::map<std::string, std::vector<std::string>>;

    // The tables of the file, or nullopt when it holds anything else.
    static std::optional<Tables> read(sqlite3* connection);
    // Creates the tables in the empty target and copies every row; false on any failure.
    static bool copy(sqlite3* source, const Tables& tables, sqlite3* target);

private:
    struct Column {
        const char* name;
        const char* type;
    };
    static const std::vector<Column>* knownColumns(const std::string& table);
    static const Column* knownColumn(const std::string& table, const std::string& column);
    static std::optional<std::vector<std::string>> columnsOf(sqlite3* connection, const std::string& table);
    static bool copyTable(sqlite3* source, const std::string& table, const std::vector<std::string>& columns,
                          sqlite3* target);
};
