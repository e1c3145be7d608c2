#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/ReadResult.h"

// One prepared statement, finalised when it goes out of scope. Only the first statement of
// a text with several is prepared; a text holding a NUL byte is not prepared at all (SQLite
// would read it only up to that byte).
class SQLiteStatement {
public:
    SQLiteStatement(sqlite3* connection, const std::string& sql);
    ~SQLiteStatement();
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;

    // Every row of the query, each read by the function, in order; a failure when the text does
    // not compile or a step ends in an error.
    template <typename Read>
    static auto checkedRows(sqlite3* connection, const std::string& sql, Read read)
        -> ReadResult<std::vector<std::invoke_result_t<Read, const SQLiteStatement&>>> {
        SQLiteStatement statement(connection, sql);
        std::vector<std::invoke_result_t<Read, const SQLiteStatement&>> rows;
        int result = SQLITE_ROW;
        while ((result = statement.step()) == SQLITE_ROW) {
            rows.push_back(read(statement));
        }
        if (result != SQLITE_DONE) {
            return ReadResult<decltype(rows)>::failure();
        }
        return rows;
    }
    // The first row read by the function; nullopt without a row; a failure as for checkedRows.
    template <typename Read>
    static auto checkedFirstRow(sqlite3* connection, const std::string& sql, Read read) {
        SQLiteStatement statement(connection, sql);
        return statement.firstRowChecked(read);
    }
    // As checkedFirstRow, for this statement with its parameters bound.
    template <typename Read>
    auto firstRowChecked(Read read)
        -> ReadResult<std::optional<std::invoke_result_t<Read, const SQLiteStatement&>>> {
        using Row = std::optional<std::invoke_result_t<Read, const SQLiteStatement&>>;
        switch (step()) {
            case SQLITE_ROW:
                return Row(read(*this));
            case SQLITE_DONE:
                return Row();
            default:
                return ReadResult<Row>::failure();
        }
    }
    // The first row's first column; nullopt without a row or for NULL; a failure as for checkedRows.
    static ReadResult<std::optional<std::string>> checkedFirstText(sqlite3* connection,
                                                                   const std::string& sql);

    // The forms that take a failure for no rows.
    template <typename Read>
    static auto readRows(sqlite3* connection, const std::string& sql, Read read) {
        return checkedRows(connection, sql, read).valueOr({});
    }
    // As readRows, but nullopt instead of no rows.
    template <typename Read>
    static auto readRowsIfAny(sqlite3* connection, const std::string& sql, Read read) {
        auto rows = readRows(connection, sql, read);
        return rows.empty() ? std::nullopt : std::optional(std::move(rows));
    }
    // The first row read by the function; nullopt without a row.
    template <typename Read>
    static auto readFirstRow(sqlite3* connection, const std::string& sql, Read read) {
        return checkedFirstRow(connection, sql, read).valueOr(std::nullopt);
    }
    // The first row's first column; nullopt without a row or for NULL.
    static std::optional<std::string> firstText(sqlite3* connection, const std::string& sql);

    bool isPrepared() const { return statement_ != nullptr; }
    // Steps once; SQLITE_ROW, SQLITE_DONE or an error code (SQLITE_MISUSE when not prepared).
    [[nodiscard]] int step();
    bool stepRow() { return step() == SQLITE_ROW; }
    // Whether a step's result code is a refusal by the table's constraints (a trigger's abort
    // included), which some writes take as a row left out rather than a failure.
    static bool refusedByConstraint(int result) { return (result & 0xff) == SQLITE_CONSTRAINT; }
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
    // Reads the texts of the columns from the first on into the fields, in order.
    void readTexts(int firstColumn, std::initializer_list<std::optional<std::string>*> fields) const;

private:
    sqlite3_stmt* statement_ = nullptr;
};
