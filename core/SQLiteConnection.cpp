#include "core/SQLiteConnection.h"

#include "core/SQLiteStatement.h"

SQLiteConnection::~SQLiteConnection() {
    close();
}

bool SQLiteConnection::open(const std::filesystem::path& path, int flags) {
    close();
    if (sqlite3_open_v2(path.c_str(), &handle_, flags, nullptr) != SQLITE_OK) {
        close();
        return false;
    }
    sqlite3_busy_timeout(handle_, kBusyTimeoutMilliseconds);
    return true;
}

void SQLiteConnection::close() {
    if (handle_ != nullptr) {
        sqlite3_close_v2(handle_);
        handle_ = nullptr;
    }
}

int SQLiteConnection::run(const std::string& sql) {
    SQLiteStatement statement(handle_, sql);
    if (!statement.isPrepared()) {
        return SQLITE_ERROR;
    }
    return statement.step();
}

bool SQLiteConnection::runAll(const std::vector<std::string>& statements) {
    if (!isOpen() || !sqlite3_get_autocommit(handle_) || run("BEGIN") != SQLITE_DONE) {
        return false;
    }
    for (const auto& statement : statements) {
        if (run(statement) != SQLITE_DONE) {
            run("ROLLBACK");
            return false;
        }
    }
    if (run("COMMIT") != SQLITE_DONE) {
        run("ROLLBACK");
        return false;
    }
    return true;
}

void SQLiteConnection::inTransaction(const std::function<void()>& work) {
    const bool began = isOpen() && sqlite3_get_autocommit(handle_) && run("BEGIN") == SQLITE_DONE;
    work();
    if (began && run("COMMIT") != SQLITE_DONE) {
        run("ROLLBACK");
    }
}
