#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// One SQLite connection, closed when it goes out of scope. Every connection waits up to five
// seconds for a lock held by another connection to the same file.
class SQLiteConnection {
public:
    SQLiteConnection() = default;
    ~SQLiteConnection();
    SQLiteConnection(const SQLiteConnection&) = delete;
    SQLiteConnection& operator=(const SQLiteConnection&) = delete;

    // Opens the file, creating an empty database when none exists (unless the flags say
    // otherwise); a failed open leaves the connection closed.
    bool open(const std::filesystem::path& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    sqlite3* handle() const { return handle_; }

    // Prepares the text as one statement, steps it once and finalises it. Returns the step's
    // result code, or SQLITE_ERROR when the text does not compile.
    int run(const std::string& sql);
    // Runs the statements in one transaction: all of them take effect, or (when one fails) none.
    bool runAll(const std::vector<std::string>& statements);
    // Runs the work between BEGIN and COMMIT so that a bulk pass writes the file once.
    void inTransaction(const std::function<void()>& work);

    static constexpr int kBusyTimeoutMilliseconds = 5000;

private:
    sqlite3* handle_ = nullptr;
};
