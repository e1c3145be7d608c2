/*
 * Runs a TRACKER row's insert through a stored runner, counting only SQLITE_DONE as written, and
 * after a successful write passes the same statement text to the connectivity service.
 */
#include "core/KVTrackerRowWriter.h"

#include <sqlite3.h>

#include <optional>

#include "core/KVConnectivityService.h"
#include "core/KVTrackerRow.h"
#include "core/SQLiteConnection.h"

KVTrackerRowWriter::KVTrackerRowWriter(SQLiteConnection& connection)
    : run_([&connection](const std::string& statement) { return connection.run(statement); }) {}

KVTrackerRowWriter::KVTrackerRowWriter(Runner run) : run_(std::move(run)) {}

bool KVTrackerRowWriter::write(const KVTrackerRow& row) const {
    // An unknown column short-circuits, so no statement runs.
    return KVTrackerRow::isValueColumn(row.column) && run_(row.insertStatement()) == SQLITE_DONE;
}

bool KVTrackerRowWriter::writeAndTellWatch(const KVTrackerRow& row) const {
    if (!write(row)) {
        return false;
    }
    KVConnectivityService::defaultService().needExportQuery(row.insertStatement(), std::nullopt);
    return true;
}
