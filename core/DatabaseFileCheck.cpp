#include "core/DatabaseFileCheck.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <optional>

#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"

namespace {

struct FileIdentity {
    std::filesystem::path path;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileIdentity& other) const {
        return path == other.path && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

std::optional<FileIdentity> identityOf(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{file, status.st_ino, status.st_size, status.st_mtim};
}

}  // namespace

bool DatabaseFileCheck::isSound(const std::filesystem::path& file) {
    SQLiteConnection connection;
    return std::filesystem::is_regular_file(file) && connection.open(file, SQLITE_OPEN_READWRITE) &&
           passesQuickCheck(connection.handle()) && hasSharedTables(connection.handle());
}

bool DatabaseFileCheck::isSoundRemembered(const std::filesystem::path& file) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::pair<FileIdentity, bool>> verdicts;
    const std::lock_guard lock(mutex);
    const auto identity = identityOf(file);
    if (!identity) {
        return false;
    }
    const auto known = verdicts.find(file);
    if (known != verdicts.end() && known->second.first == *identity) {
        return known->second.second;
    }
    const bool sound = isSound(file);
    // The check may have played a journal back, which changes the file.
    if (const auto checked = identityOf(file)) {
        verdicts[file] = {*checked, sound};
    }
    return sound;
}

bool DatabaseFileCheck::passesQuickCheck(sqlite3* connection) {
    SQLiteStatement check(connection, "PRAGMA quick_check");
    return check.stepRow() && check.textOrEmpty(0) == "ok" && check.step() == SQLITE_DONE;
}

bool DatabaseFileCheck::hasSharedTables(sqlite3* connection) {
    SQLiteStatement count(connection,
                          "SELECT count(DISTINCT upper(name)) FROM sqlite_master WHERE type='table' AND "
                          "upper(name) IN ('EXERCISE', 'WORKOUT', 'LOG')");
    return count.stepRow() && count.intColumn(0) == 3;
}
