#include "platform/services/SQLiteRowWriteAuthorizer.h"

#include <strings.h>

#include <algorithm>

namespace platform {

SQLiteRowWriteAuthorizer::SQLiteRowWriteAuthorizer(sqlite3* connection,
                                                   std::vector<std::string> writableTables)
    : connection_(connection), writableTables_(std::move(writableTables)) {}

// Some statements (VACUUM among them) never reach the authorizer: a statement that is not
// read-only passes only when the authorizer allowed a row write while it was prepared.
SQLiteRowWriteAuthorizer::Statement SQLiteRowWriteAuthorizer::prepare(const std::string& sql) {
    if (connection_ == nullptr) {
        return nullptr;
    }
    rowWriteSeen_ = false;
    sqlite3_set_authorizer(connection_, &SQLiteRowWriteAuthorizer::authorize, this);
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(connection_, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
    sqlite3_set_authorizer(connection_, nullptr, nullptr);
    Statement statement(raw);
    if (statement && !sqlite3_stmt_readonly(statement.get()) && !rowWriteSeen_) {
        return nullptr;
    }
    return statement;
}

bool SQLiteRowWriteAuthorizer::run(const std::string& sql) {
    const Statement statement = prepare(sql);
    if (!statement) {
        return false;
    }
    const int result = sqlite3_step(statement.get());
    return result == SQLITE_DONE || result == SQLITE_ROW;
}

int SQLiteRowWriteAuthorizer::authorize(void* self, int action, const char* first, const char* second,
                                        const char* database, const char*) {
    return static_cast<SQLiteRowWriteAuthorizer*>(self)->decide(action, first, second, database);
}

int SQLiteRowWriteAuthorizer::decide(int action, const char* first, const char* second,
                                     const char* database) {
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_READ:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_FUNCTION:
            return second != nullptr && strcasecmp(second, "load_extension") == 0 ? SQLITE_DENY : SQLITE_OK;
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE: {
            const bool mainDatabase = database == nullptr || strcasecmp(database, "main") == 0;
            if (!mainDatabase || !isWritable(first)) {
                return SQLITE_DENY;
            }
            rowWriteSeen_ = true;
            return SQLITE_OK;
        }
        default:
            return SQLITE_DENY;
    }
}

bool SQLiteRowWriteAuthorizer::isWritable(const char* table) const {
    return table != nullptr &&
           std::any_of(writableTables_.begin(), writableTables_.end(),
                       [table](const auto& name) { return strcasecmp(name.c_str(), table) == 0; });
}

}  // namespace platform
