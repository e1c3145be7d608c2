#include "platform/services/SQLiteFileReplacement.h"

#include <sqlite3.h>

#include <memory>
#include <system_error>

#include "platform/foundation/DatabaseCompanions.h"
#include "platform/foundation/FileContents.h"
#include "platform/services/SQLiteRegularFiles.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

struct Closer {
    void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};

}  // namespace

bool SQLiteFileReplacement::replaceWithCopy(const fs::path& database, const fs::path& file) {
    settle(database);
    return !FileContents::replaceWithCopy(database, file, FileContents::Durability::Durable);
}

// A journal left once SQLite has read the file is not hot. The file itself goes first when SQLite
// could not read it or could not copy the WAL into it, so that no kill leaves it without them.
void SQLiteFileReplacement::settle(const fs::path& database) {
    if (!leftJournal(database)) {
        return;
    }
    std::error_code ignored;
    if (DatabaseCompanions::namesStandingSuperJournal(database) || !playBack(database) ||
        fs::exists(DatabaseCompanions::journalsOf(database)[1], ignored)) {
        fs::remove(database, ignored);
    }
    DatabaseCompanions::remove(database);
    FileContents::flush(database.parent_path());
}

// Reading rolls a hot journal back into the file and opens a WAL; closing the last connection
// copies the WAL into the file. Either way SQLite removes them.
bool SQLiteFileReplacement::playBack(const fs::path& database) {
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(database.c_str(), &raw, SQLITE_OPEN_READWRITE, SQLiteRegularFiles::vfsName());
    const std::unique_ptr<sqlite3, Closer> connection(raw);
    return opened == SQLITE_OK &&
           sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SQLiteFileReplacement::leftJournal(const fs::path& database) {
    std::error_code ignored;
    const auto [journal, wal] = DatabaseCompanions::journalsOf(database);
    return fs::exists(journal, ignored) || fs::exists(wal, ignored);
}

}  // namespace platform
