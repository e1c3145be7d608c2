/*
 * Judges a database file by checking it is a regular file, then opening it read-write and running
 * quick_check and a table-count query. A StorageFailureWatch tells unreadable files from damaged
 * ones. judgeRemembered keeps each verdict in a process-wide map keyed by path, guarded by a
 * mutex. A stored verdict is reused while the file's inode, size and modification time stay the
 * same.
 */
#include "core/DatabaseFileCheck.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <optional>

#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "core/StorageFailureWatch.h"

namespace {

// Two identities match only when path, inode, size and both parts of the modification time are
// equal.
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

// A failed stat gives no identity, and the caller then judges the file without caching.
std::optional<FileIdentity> identityOf(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{file, status.st_ino, status.st_size, status.st_mtim};
}

}  // namespace

DatabaseFileCheck::Verdict DatabaseFileCheck::judge(const std::filesystem::path& file) {
    std::error_code error;
    // An error from the file-type query counts as unreadable; any other file that is not a regular
    // file, such as a directory, counts as damaged.
    if (!std::filesystem::is_regular_file(file, error)) {
        return error ? Verdict::Unreadable : Verdict::Damaged;
    }
    // The watch spans the open and both checks. A failure it saw in any of them turns a failed
    // check into Unreadable instead of Damaged.
    const StorageFailureWatch watch;
    SQLiteConnection connection;
    // Checks stop at the first one that fails: open, then quick check, then tables.
    if (connection.open(file, SQLITE_OPEN_READWRITE) && passesQuickCheck(connection.handle()) &&
        hasSharedTables(connection.handle())) {
        return Verdict::Sound;
    }
    return watch.sawFailure() ? Verdict::Unreadable : Verdict::Damaged;
}

DatabaseFileCheck::Verdict DatabaseFileCheck::judgeRemembered(const std::filesystem::path& file) {
    static std::mutex mutex;
    // The mutex makes all callers wait on one judgement at a time, which also keeps the shared map
    // consistent.
    static std::map<std::filesystem::path, std::pair<FileIdentity, Verdict>> verdicts;
    const std::lock_guard lock(mutex);
    const auto identity = identityOf(file);
    if (!identity) {
        return judge(file);
    }
    const auto known = verdicts.find(file);
    // The verdict is reused only if the identity taken now equals the one stored.
    if (known != verdicts.end() && known->second.first == *identity) {
        return known->second.second;
    }
    const Verdict verdict = judge(file);
    // The check may have played a journal back, which changes the file.
    const auto checked = identityOf(file);
    // A file that cannot be stat'ed after the check is not stored either.
    if (checked && verdict != Verdict::Unreadable) {
        verdicts[file] = {*checked, verdict};
    }
    return verdict;
}

bool DatabaseFileCheck::passesQuickCheck(sqlite3* connection) {
    SQLiteStatement check(connection, "PRAGMA quick_check");
    // A sound database gives exactly one row "ok". Requiring SQLITE_DONE next rejects a result
    // with further rows.
    return check.stepRow() && check.textOrEmpty(0) == "ok" && check.step() == SQLITE_DONE;
}

bool DatabaseFileCheck::hasSharedTables(sqlite3* connection) {
    // Names are compared upper-cased and counted once each. A file with EXERCISE and Workout but
    // no LOG counts 2 and fails.
    SQLiteStatement count(connection,
                          "SELECT count(DISTINCT upper(name)) FROM sqlite_master WHERE type='table' AND "
                          "upper(name) IN ('EXERCISE', 'WORKOUT', 'LOG')");
    return count.stepRow() && count.intColumn(0) == 3;
}
