#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/KVTrackerRowWriter.h"
#include "core/SQLiteConnection.h"

// The connection of a body screen of its own to database.sql, opened and closed around each
// action. Statements that change TRACKER run here, and only when they ran go to the watch.
class TrackerConnection {
public:
    virtual ~TrackerConnection() = default;

    std::filesystem::path filePath() const;
    // A failed open leaves the connection closed; statements then do nothing.
    void openDB();
    void closeDB();
    // Runs one statement; SQLITE_DONE when it ran, an error code otherwise.
    virtual int runQuery(const std::string& query);
    // The TRACKER writer on this connection, its statements run by runQuery.
    KVTrackerRowWriter trackerWriter();

    SQLiteConnection database;
};
