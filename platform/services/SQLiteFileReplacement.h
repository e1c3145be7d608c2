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

    // Has SQLite play the hot journal or the WAL beside database into it, then removes what is left
    // beside it (a journal that was not hot, the -shm). Where SQLite could not read database or could
    // not copy the WAL into it, database goes too; so it does, unplayed, where its journal names a
    // super-journal that stands somewhere, which SQLite would delete once it had played the journal.
    // Nothing but database and its companions is opened, changed or removed.
    static void settle(const std::filesystem::path& database);

private:
    static bool playBack(const std::filesystem::path& database);
    static bool leftJournal(const std::filesystem::path& database);
};

}  // namespace platform
