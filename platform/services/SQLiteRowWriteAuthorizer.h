#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {

// Guards the statements prepared through it on one connection: they may read anything and
// insert, update and delete rows of the named tables (letter case ignored). Everything else
// (other tables, schema changes, ATTACH, PRAGMA, transactions, VACUUM) is refused. Statements
// prepared on the connection directly are not guarded.
class SQLiteRowWriteAuthorizer {
public:
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

    SQLiteRowWriteAuthorizer(sqlite3* connection, std::vector<std::string> writableTables);

    // The first statement of the text; null when it does not compile or is refused.
    Statement prepare(const std::string& sql);
    // Prepares, steps once and finalises; whether the statement ran.
    bool run(const std::string& sql);

private:
    static int authorize(void* self, int action, const char* first, const char* second, const char* database,
                         const char* trigger);
    int decide(int action, const char* first, const char* second, const char* database);
    bool isWritable(const char* table) const;

    sqlite3* connection_;
    std::vector<std::string> writableTables_;
    bool rowWriteSeen_ = false;
};

}  // namespace platform
