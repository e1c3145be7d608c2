/*
 * The constructor stores the action, the table and one refusal in static fields and registers
 * install as an auto-extension, so each connection opened afterwards gets authorize as its
 * authorizer until the destructor cancels this.
 */
#include "core/RefusedOnce.h"

RefusedOnce::RefusedOnce(int action, const char* table) {
    action_ = action;
    table_ = table;
    refusalsLeft_ = 1;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&RefusedOnce::install));
}

RefusedOnce::~RefusedOnce() {
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&RefusedOnce::install));
}

int RefusedOnce::install(sqlite3* connection, char**, const sqlite3_api_routines*) {
    sqlite3_set_authorizer(connection, &RefusedOnce::authorize, nullptr);
    return SQLITE_OK;
}

// ALTER TABLE names its table second, the writes of rows and CREATE TABLE first.
int RefusedOnce::authorize(void*, int action, const char* first, const char* second, const char*,
                           const char*) {
    const char* table = action == SQLITE_ALTER_TABLE ? second : first;
    // Names compare ignoring case; after the one refusal, every matching statement passes and
    // refused() turns true.
    if (action != action_ || table == nullptr || sqlite3_stricmp(table, table_) != 0 || refusalsLeft_ == 0) {
        return SQLITE_OK;
    }
    --refusalsLeft_;
    return SQLITE_DENY;
}
