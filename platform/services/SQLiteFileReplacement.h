#pragma once

#include <filesystem>

namespace platform {

// Puts a new database file in the place of one that a kill may have left with a hot journal or a
// WAL. SQLite plays them into the file they belong to before the new file takes its place, so the
// new file never meets them and is never rolled back to the old one's pages; a kill at any moment
// leaves the old file whole or the new one (or none, where SQLite could not read the old one).
class SQLiteFileReplacement {
public:
    // Settles database, then copies file beside it, flushes the copy and renames it over database;
    // false when the copy or the rename fails.
    static bool replaceWithCopy(const std::filesystem::path& database, const std::filesystem::path& file);

private:
    static void settle(const std::filesystem::path& database);
    static bool playBack(const std::filesystem::path& database);
    static bool leftJournal(const std::filesystem::path& database);
    static std::filesystem::path withSuffix(const std::filesystem::path& database, const char* suffix);
};

}  // namespace platform
