/*
 * Writes one action's checks and statements through a single `writeAll` call on the connection,
 * with the checks placed first. It then reports a refusal through `WriteFailure`. When every write
 * went through, it hands each statement to the watch in order. `run` only reduces the outcome of
 * `attempt` to a yes or no.
 */
#include "core/WatchedWrite.h"

#include <cstddef>

#include "core/KVConnectivityService.h"
#include "core/WriteFailure.h"

bool WatchedWrite::run(SQLiteConnection& connection, const std::vector<WatchedStatement>& statements,
                       const std::vector<WatchedCheck>& checks, const WatchedFailure& failure) {
    return attempt(connection, statements, checks, failure) == SQLiteConnection::RowWrite::Changed;
}

SQLiteConnection::RowWrite WatchedWrite::attempt(SQLiteConnection& connection,
                                                 const std::vector<WatchedStatement>& statements,
                                                 const std::vector<WatchedCheck>& checks,
                                                 const WatchedFailure& failure) {
    std::vector<SQLiteConnection::Write> writes;
    for (const auto& check : checks) {
        // Checks go in front of the statements, so a stop index below `checks.size()` names the
        // check that found no row.
        writes.push_back({check.sql, false, true});
    }
    for (const auto& statement : statements) {
        writes.push_back({statement.sql, statement.mustChangeRow});
    }
    // Starts past every write. If `writeAll` leaves it unset, a `NoRowChanged` outcome is reported
    // as a statement's, not a check's.
    std::size_t stoppedAt = writes.size();
    const auto outcome = connection.writeAll(writes, &stoppedAt);
    // A check that found nothing gets its own refusal words, such as "name taken", instead of the
    // general message.
    if (outcome == SQLiteConnection::RowWrite::NoRowChanged && stoppedAt < checks.size()) {
        WriteFailure::tell(checks[stoppedAt].refusalKey, checks[stoppedAt].refusalText);
        return outcome;
    }
    if (outcome != SQLiteConnection::RowWrite::Changed) {
        // Here a statement that had to change a row changed none (the changed-meanwhile message),
        // or the write failed (the caller's failure text).
        WriteFailure::tell(outcome, failure.key, failure.text);
        return outcome;
    }
    auto& service = KVConnectivityService::defaultService();
    // Reached only on `Changed`. Each statement goes to the watch either through its own sender or
    // as its SQL text with its notification name.
    for (const auto& statement : statements) {
        if (statement.sendToWatch) {
            statement.sendToWatch();
        } else {
            service.needExportQuery(statement.sql, statement.notificationName);
        }
    }
    return outcome;
}
