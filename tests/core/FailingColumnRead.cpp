/*
 * Makes reads of one column of one table fail by installing an SQLite authorizer on a private
 * connection. That connection is shared on this thread only when both the open and the install
 * succeed, so isActive tells whether the denial is in force.
 */
#include "core/FailingColumnRead.h"

#include <strings.h>

#include <utility>

FailingColumnRead::FailingColumnRead(const std::filesystem::path& database, std::string table,
                                     std::string column)
    : table_(std::move(table)), column_(std::move(column)) {
    if (connection_.open(database) &&
        sqlite3_set_authorizer(connection_.handle(), &FailingColumnRead::authorize, this) == SQLITE_OK) {
        shared_.emplace(database, connection_);
    }
}

int FailingColumnRead::authorize(void* self, int action, const char* table, const char* column, const char*,
                                 const char*) {
    const auto& failing = *static_cast<const FailingColumnRead*>(self);
    // Names compare without case, as SQL names do, so a read of log.Notes is denied for LOG and
    // notes. Any other action, or a read without a table or column name, is allowed. SQLITE_DENY
    // makes the statement fail to prepare.
    const bool denied = action == SQLITE_READ && table != nullptr && column != nullptr &&
                        strcasecmp(table, failing.table_.c_str()) == 0 &&
                        strcasecmp(column, failing.column_.c_str()) == 0;
    return denied ? SQLITE_DENY : SQLITE_OK;
}
