/*
 * Opens the database at KVDatabase's path. runQuery returns SQLITE_MISUSE instead of running
 * anything while the connection is closed. trackerWriter sends its statements through the virtual
 * runQuery, so a subclass's override also handles writer statements.
 */
#include "body/TrackerConnection.h"

#include "core/KVDatabase.h"

std::filesystem::path TrackerConnection::filePath() const {
    return KVDatabase::databasePath();
}

void TrackerConnection::openDB() {
    database.open(filePath());
}

void TrackerConnection::closeDB() {
    database.close();
}

int TrackerConnection::runQuery(const std::string& query) {
    return database.isOpen() ? database.run(query) : SQLITE_MISUSE;
}

KVTrackerRowWriter TrackerConnection::trackerWriter() {
    // The lambda captures this, so the writer must not be used after this connection is gone.
    return KVTrackerRowWriter([this](const std::string& query) { return runQuery(query); });
}
