#include "app/KVDatabaseImporter.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <memory>
#include <system_error>

#include "app/KVCommandURL.h"
#include "app/Kelvaro2AppDelegate.h"
#include "core/KVConnectivityService.h"
#include "core/KVDatabase.h"
#include "core/KVDatabaseFix.h"
#include "core/KVTableSettings.h"
#include "core/RZCSVParser.h"
#include "core/SQLiteStatement.h"
#include "platform/foundation/Base64.h"

namespace {

constexpr const char* kBackupSuffix = ".backup";

// Closes a POSIX file descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

bool writeAll(int descriptor, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (result < 0) {
            return false;
        }
        written += static_cast<std::size_t>(result);
    }
    return ::fsync(descriptor) == 0;
}

void syncFolder(const std::filesystem::path& folder) {
    const FileDescriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY));
    if (descriptor.get() >= 0) {
        ::fsync(descriptor.get());
    }
}

std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix) {
    return file.parent_path() / (file.filename().string() + suffix);
}

struct ConnectionCloser {
    void operator()(sqlite3* handle) const { sqlite3_close_v2(handle); }
};
using ReadOnlyConnection = std::unique_ptr<sqlite3, ConnectionCloser>;

ReadOnlyConnection openReadOnly(const std::filesystem::path& file) {
    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    ReadOnlyConnection connection(handle);
    return result == SQLITE_OK ? std::move(connection) : nullptr;
}

bool passesQuickCheck(sqlite3* handle) {
    SQLiteStatement check(handle, "PRAGMA quick_check");
    return check.stepRow() && check.textOrEmpty(0) == "ok" && check.step() == SQLITE_DONE;
}

bool hasSharedTables(sqlite3* handle) {
    SQLiteStatement count(handle,
                          "SELECT count(DISTINCT upper(name)) FROM sqlite_master WHERE type='table' AND "
                          "upper(name) IN ('EXERCISE', 'WORKOUT', 'LOG')");
    return count.stepRow() && count.intColumn(0) == 3;
}

}  // namespace

KVDatabaseImporter::KVDatabaseImporter(Kelvaro2AppDelegate& delegate) : delegate_(delegate) {}

std::filesystem::path KVDatabaseImporter::backupPath() {
    return withSuffix(KVDatabase::databasePath(), kBackupSuffix);
}

bool KVDatabaseImporter::importDatabase(const std::optional<std::string>& encodedFile) {
    const auto bytes = encodedFile
                           ? platform::Base64::decodeURLSafe(KVCommandURL::percentDecoded(*encodedFile))
                           : std::nullopt;
    if (!bytes) {
        return false;
    }
    const auto database = KVDatabase::databasePath();
    const auto newFile =
        writeTemporaryFile(std::string(bytes->begin(), bytes->end()), database.parent_path());
    if (!newFile) {
        return false;
    }
    if (!isAcceptableDatabase(*newFile) || !replaceDatabase(*newFile, database)) {
        removeWithCompanions(*newFile);
        return false;
    }
    bringToCurrentColumns();
    applyDataFixes();
    KVConnectivityService::defaultService().forceExportDatabase();
    return true;
}

std::optional<std::filesystem::path> KVDatabaseImporter::writeTemporaryFile(
    const std::string& bytes, const std::filesystem::path& folder) {
    std::string pattern = (folder / "database.sql.import-XXXXXX").string();
    const FileDescriptor descriptor(::mkstemp(pattern.data()));
    if (descriptor.get() < 0) {
        return std::nullopt;
    }
    if (!writeAll(descriptor.get(), bytes)) {
        removeWithCompanions(pattern);
        return std::nullopt;
    }
    return std::filesystem::path(pattern);
}

bool KVDatabaseImporter::isAcceptableDatabase(const std::filesystem::path& file) {
    bool acceptable = false;
    if (const auto connection = openReadOnly(file)) {
        acceptable = passesQuickCheck(connection.get()) && hasSharedTables(connection.get());
    }
    removeCompanions(file);
    return acceptable;
}

void KVDatabaseImporter::removeCompanions(const std::filesystem::path& file) {
    std::error_code ignored;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::filesystem::remove(withSuffix(file, suffix), ignored);
    }
}

void KVDatabaseImporter::removeWithCompanions(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    removeCompanions(file);
}

bool KVDatabaseImporter::replaceDatabase(const std::filesystem::path& newFile,
                                         const std::filesystem::path& database) {
    std::error_code error;
    if (std::filesystem::exists(database)) {
        const auto backup = withSuffix(database, kBackupSuffix);
        const auto partialBackup = withSuffix(backup, ".partial");
        std::filesystem::copy_file(database, partialBackup, std::filesystem::copy_options::overwrite_existing,
                                   error);
        if (!error) {
            std::filesystem::rename(partialBackup, backup, error);
        }
        if (error) {
            std::filesystem::remove(partialBackup, error);
            return false;
        }
    }
    // A journal the old file left behind would be played back into the new one.
    removeCompanions(database);
    std::filesystem::rename(newFile, database, error);
    syncFolder(database.parent_path());
    return !error;
}

void KVDatabaseImporter::bringToCurrentColumns() {
    delegate_.openDB();
    // Every other file of the system keeps its journal in rollback mode.
    delegate_.runQuery("PRAGMA journal_mode=DELETE");
    delegate_.createTableExercise();
    delegate_.createTableWorkout();
    delegate_.createTableLog();
    delegate_.createTableWeightTracker();
    delegate_.alterTablesDBversion1();
    delegate_.alterTablesDBversion2();
    delegate_.alterTablesDBversion3();
    delegate_.alterTablesDBversion4();
    delegate_.alterTablesDBversion5();
    delegate_.alterTableLogAddCalories();
    delegate_.alterTablesDBversion6Fix();
    delegate_.closeDB();
    KVDatabaseFix::defaultDatabaseFix().fixByVersion31();
}

void KVDatabaseImporter::applyDataFixes() {
    RZCSVParser parser;
    parser.insertVeldeExercises();
    parser.insertVeldeExercisesNew();
    auto& fix = KVDatabaseFix::defaultDatabaseFix();
    fix.fixByVersion36();
    fix.fixByVersion41();
    auto& settings = KVTableSettings::defaultTable();
    settings.createTableIfNotExists();
    if (!settings.imageOptimized()) {
        fix.fixForExerciseImage();
        settings.setImageOptimized(true);
    }
    // The sending edition stores its values in the database units already.
    settings.setConverted(true);
}
