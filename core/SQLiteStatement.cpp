/*
 * Wraps one prepared statement, finalised when the wrapper is destroyed. Preparing and each step
 * run inside a PhoneWritesFirst::Call, and their result codes go to StorageFailureWatch. A
 * statement that fails to prepare holds null, and step on it returns SQLITE_MISUSE without calling
 * SQLite. The column accessors read the current row; checkedFirstText and firstText build on
 * checkedFirstRow for queries whose answer is one text.
 */
#include "core/SQLiteStatement.h"

#include "core/PhoneWritesFirst.h"
#include "core/StorageFailureWatch.h"

// A statement on a connection that could not be opened meets the failure of that open again.
SQLiteStatement::SQLiteStatement(sqlite3* connection, const std::string& sql) {
    if (connection == nullptr) {
        StorageFailureWatch::note(SQLITE_CANTOPEN);
        return;
    }
    // SQLite stops reading at a NUL, so text holding one is left unprepared, and not noted, rather
    // than run only up to it.
    if (sql.find('\0') != std::string::npos) {
        return;
    }
    const PhoneWritesFirst::Call call;
    const int result =
        sqlite3_prepare_v2(connection, sql.c_str(), static_cast<int>(sql.size()), &statement_, nullptr);
    if (result != SQLITE_OK) {
        StorageFailureWatch::note(result);
        // Finalising a null statement is harmless, so this holds whether or not the failed prepare
        // left one.
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
}

ReadResult<std::optional<std::string>> SQLiteStatement::checkedFirstText(sqlite3* connection,
                                                                         const std::string& sql) {
    auto text =
        checkedFirstRow(connection, sql, [](const SQLiteStatement& row) { return row.textColumn(0); });
    if (text.failed()) {
        return ReadResult<std::optional<std::string>>::failure();
    }
    // Both no row and a NULL first column become nullopt.
    return text->value_or(std::nullopt);
}

std::optional<std::string> SQLiteStatement::firstText(sqlite3* connection, const std::string& sql) {
    // A failed read also gives nullopt here, so the caller cannot tell a failure from an absent
    // value.
    return checkedFirstText(connection, sql).valueOr(std::nullopt);
}

SQLiteStatement::~SQLiteStatement() {
    sqlite3_finalize(statement_);
}

int SQLiteStatement::step() {
    if (!statement_) {
        return SQLITE_MISUSE;
    }
    const PhoneWritesFirst::Call call;
    const int result = sqlite3_step(statement_);
    // Every step code, including SQLITE_ROW and SQLITE_DONE, is noted.
    StorageFailureWatch::note(result);
    return result;
}

void SQLiteStatement::bindText(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text now, so the string may go away after this call.
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void SQLiteStatement::reset() {
    sqlite3_reset(statement_);
}

bool SQLiteStatement::bindValue(int parameter, const sqlite3_value* value) {
    return sqlite3_bind_value(statement_, parameter, value) == SQLITE_OK;
}

int SQLiteStatement::columnCount() const {
    return sqlite3_column_count(statement_);
}

sqlite3_value* SQLiteStatement::columnValue(int column) const {
    return sqlite3_column_value(statement_, column);
}

bool SQLiteStatement::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::int32_t SQLiteStatement::intColumn(int column) const {
    return sqlite3_column_int(statement_, column);
}

std::optional<std::string> SQLiteStatement::textColumn(int column) const {
    // Null for an SQL NULL; the length comes from sqlite3_column_bytes after the text call, so
    // embedded bytes are counted in full.
    const unsigned char* text = sqlite3_column_text(statement_, column);
    if (text == nullptr) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement_, column));
}

std::string SQLiteStatement::textOrEmpty(int column) const {
    return textColumn(column).value_or("");
}

void SQLiteStatement::readTexts(int firstColumn,
                                std::initializer_list<std::optional<std::string>*> fields) const {
    int column = firstColumn;
    // Columns are read consecutively in list order: firstColumn 2 with three fields reads columns
    // 2, 3 and 4.
    for (auto* field : fields) {
        *field = textColumn(column++);
    }
}
