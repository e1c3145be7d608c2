#include "body/TrackerConnection.h"

#include "core/KVConnectivityService.h"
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

SQLiteConnection::RowWrite TrackerConnection::runAndExportQuery(const std::string& query) {
    const auto outcome = database.rowWriteOf(runQuery(query));
    if (outcome == SQLiteConnection::RowWrite::Changed) {
        KVConnectivityService::defaultService().needExportQuery(query, std::nullopt);
    }
    return outcome;
}

KVTrackerRowWriter TrackerConnection::trackerWriter() {
    return KVTrackerRowWriter([this](const std::string& query) { return runQuery(query); });
}
