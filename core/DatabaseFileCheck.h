#pragma once

#include <sqlite3.h>

#include <filesystem>

// Whether a file holds a usable database of this program: it opens, passes SQLite's quick check
// and has the tables EXERCISE, WORKOUT and LOG. A hot journal beside the file is played back
// first, as any connection would.
class DatabaseFileCheck {
public:
    static bool isSound(const std::filesystem::path& file);
    // The same answer, remembered while the file keeps its size and modification time.
    static bool isSoundRemembered(const std::filesystem::path& file);

    static bool passesQuickCheck(sqlite3* connection);
    static bool hasSharedTables(sqlite3* connection);
};
