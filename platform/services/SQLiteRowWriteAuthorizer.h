#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {

// Guards the statements prepared through it on one connection, which it keeps for them: they may
// read anything and insert, update and delete rows of the named tables (letter case ignored).
// Everything else (other tables, schema changes, ATTACH, PRAGMA, transactions, VACUUM) is
// refused, and so is every function outside a list of plain ones (fts3_tokenizer and
// load_extension among the refused). The connection runs in defensive mode with small limits:
// a statement that runs too long, builds too large a value or grows the file too much fails.
class SQLiteRowWriteAuthorizer {
public:
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

    static constexpr int maximumValueBytes = 16 << 20;
    static constexpr int maximumGrowthBytes = 64 << 20;
    // Virtual-machine steps a statement may take, in units of progressInterval.
    static constexpr int progressInterval = 1000;
    static constexpr int progressBudget = 20000;

    SQLiteRowWriteAuthorizer(sqlite3* connection, std::vector<std::string> writableTables);
    ~SQLiteRowWriteAuthorizer();
    SQLiteRowWriteAuthorizer(const SQLiteRowWriteAuthorizer&) = delete;
    SQLiteRowWriteAuthorizer& operator=(const SQLiteRowWriteAuthorizer&) = delete;

    // The first statement of the text; null when it does not compile or is refused.
    Statement prepare(const std::string& sql);
    // Prepares, steps once and finalises; whether the statement ran.
    bool run(const std::string& sql);

private:
    void restrictConnection();
    static int authorize(void* self, int action, const char* first, const char* second, const char* database,
                         const char* trigger);
    static int progress(void* self);
    int decide(int action, const char* first, const char* second, const char* database);
    bool isWritable(const char* table) const;
    static bool isAllowedFunction(const char* name);

    sqlite3* connection_;
    std::vector<std::string> writableTables_;
    bool rowWriteSeen_ = false;
    int progressUsed_ = 0;
};

}  // namespace platform
