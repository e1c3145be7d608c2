#include "core/WatchedWrite.h"

#include <algorithm>

#include "core/KVConnectivityService.h"
#include "core/SQLiteConnection.h"
#include "core/WriteFailure.h"

bool WatchedWrite::run(SQLiteConnection& connection, const std::vector<WatchedStatement>& statements) {
    const bool written = connection.inTransaction([&] {
        return std::all_of(statements.begin(), statements.end(), [&](const WatchedStatement& statement) {
            return connection.execute(statement.sql);
        });
    });
    if (!written) {
        WriteFailure::tell();
        return false;
    }
    auto& service = KVConnectivityService::defaultService();
    for (const auto& statement : statements) {
        service.needExportQuery(statement.sql, statement.notificationName);
    }
    return true;
}
