#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/SQLiteConnection.h"

// The connection of a body screen of its own to database.sql, opened and closed around each
// action. Statements that change TRACKER go to the watch first, then run here.
class TrackerConnection {
public:
    virtual ~TrackerConnection() = default;

    std::filesystem::path filePath() const;
    // A failed open leaves the connection closed; statements then do nothing.
    void openDB();
    void closeDB();
    // Runs one statement; SQLITE_DONE when it ran, an error code otherwise.
    virtual int runQuery(const std::string& query);
    // Hands the statement to the watch (no notification), then runs it.
    int exportAndRunQuery(const std::string& query);

    SQLiteConnection database;
};
