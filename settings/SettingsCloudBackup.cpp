#include "settings/SettingsCloudBackup.h"

#include <system_error>

#include "core/DatabaseFileCheck.h"
#include "core/KVDatabase.h"
#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileManager.h"
#include "platform/services/CloudDrive.h"

namespace {

constexpr const char* kFileName = "database.sql";

platform::FileError damagedBackup() {
    return {"The backup file is damaged.", "It is not a database of Kelvaro."};
}

platform::FileError failure(const std::string& description, const std::error_code& error) {
    return {description, error.message()};
}

void removeJournals(const std::filesystem::path& database) {
    std::error_code ignored;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::filesystem::remove(database.string() + suffix, ignored);
    }
}

void addColumnWhenMissing(SQLiteConnection& connection, const std::string& column) {
    if (!SQLiteStatement(connection.handle(), "select " + column + " from log").isPrepared()) {
        connection.run("ALTER TABLE LOG ADD '" + column + "' TEXT");
    }
}

}  // namespace

std::optional<SettingsCloudBackup::Files> SettingsCloudBackup::files() {
    const auto container = platform::CloudDrive::defaultDrive().URLForUbiquityContainerIdentifier();
    if (!container) {
        return std::nullopt;
    }
    return Files{KVDatabase::databasePath(), platform::FileManager::temporaryDirectory() / kFileName,
                 *container / kFileName};
}

std::optional<platform::FileError> SettingsCloudBackup::backup(const Files& files) {
    std::error_code ignored;
    std::filesystem::remove(files.temporary, ignored);
    if (auto error = platform::FileManager::copyItem(files.local, files.temporary)) {
        return error;
    }
    return platform::FileManager::replaceItem(files.cloud, files.temporary, kFileName);
}

std::optional<platform::FileError> SettingsCloudBackup::restore(const Files& files) {
    std::error_code ignored;
    std::filesystem::remove(files.temporary, ignored);
    if (auto error = platform::FileManager::copyItem(files.cloud, files.temporary)) {
        return error;
    }
    if (!isRestorableDatabase(files.temporary)) {
        std::filesystem::remove(files.temporary, ignored);
        return damagedBackup();
    }
    std::filesystem::remove(keptFile(files), ignored);
    std::error_code error;
    if (std::filesystem::exists(files.local)) {
        std::filesystem::rename(files.local, keptFile(files), error);
        if (error) {
            return failure("The database could not be set aside.", error);
        }
    }
    removeJournals(files.local);
    if (auto copyError = platform::FileManager::copyItem(files.temporary, files.local)) {
        undoRestore(files);
        return copyError;
    }
    platform::FileContents::flush(files.local);
    platform::FileContents::flush(files.local.parent_path());
    std::filesystem::remove(files.temporary, ignored);
    return std::nullopt;
}

bool SettingsCloudBackup::repairRestoredDatabase(const std::filesystem::path& database) {
    SQLiteConnection connection;
    if (!connection.open(database, SQLITE_OPEN_READWRITE)) {
        return false;
    }
    connection.run(
        "CREATE TABLE IF NOT EXISTS 'TRACKER' ('tracker_id' INTEGER PRIMARY KEY,'date' TEXT, 'weight' TEXT, "
        "'height' TEXT, 'body_fat' TEXT, 'bmi' TEXT, 'lbm' TEXT, 'neck' TEXT, 'chest' TEXT, 'biceps_left' "
        "TEXT, "
        "'biceps_right' TEXT, 'waist' TEXT, 'hips' TEXT, 'tighs_left' TEXT, 'tighs_right' TEXT, "
        "'calves_left' "
        "TEXT, 'calves_right' TEXT);");
    addColumnWhenMissing(connection, "workout_time");
    addColumnWhenMissing(connection, "calories");
    return DatabaseFileCheck::hasSharedTables(connection.handle());
}

void SettingsCloudBackup::confirmRestore(const Files& files) {
    std::error_code ignored;
    std::filesystem::remove(keptFile(files), ignored);
}

void SettingsCloudBackup::undoRestore(const Files& files) {
    std::error_code ignored;
    if (!std::filesystem::exists(keptFile(files))) {
        return;
    }
    std::filesystem::remove(files.local, ignored);
    removeJournals(files.local);
    std::filesystem::rename(keptFile(files), files.local, ignored);
    platform::FileContents::flush(files.local.parent_path());
}

std::filesystem::path SettingsCloudBackup::keptFile(const Files& files) {
    return files.local.string() + ".before-restore";
}

bool SettingsCloudBackup::isRestorableDatabase(const std::filesystem::path& file) {
    SQLiteConnection connection;
    return std::filesystem::is_regular_file(file) && connection.open(file, SQLITE_OPEN_READONLY) &&
           DatabaseFileCheck::passesQuickCheck(connection.handle()) &&
           DatabaseFileCheck::hasSharedTables(connection.handle());
}
