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

bool TrackerConnection::runAndExportQuery(const std::string& query) {
    const int result = runQuery(query);
    if (result != SQLITE_DONE && result != SQLITE_ROW) {
        return false;
    }
    KVConnectivityService::defaultService().needExportQuery(query, std::nullopt);
    return true;
}

KVTrackerRowWriter TrackerConnection::trackerWriter() {
    return KVTrackerRowWriter([this](const std::string& query) { return runQuery(query); });
}
