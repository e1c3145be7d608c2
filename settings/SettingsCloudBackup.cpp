#include "settings/SettingsCloudBackup.h"

#include <cstddef>
#include <system_error>

#include "core/CommittedDatabaseCopy.h"
#include "core/DatabaseFileCheck.h"
#include "core/DatabaseFileSwap.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/KVEditionCatalogue.h"
#include "core/KVStyle.h"
#include "core/KVTableLayout.h"
#include "core/RZCSVParser.h"
#include "core/SQLiteConnection.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DatabaseCompanions.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/LinkChain.h"
#include "platform/services/CloudDrive.h"
#include "platform/services/SQLiteFileReplacement.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "database.sql";
constexpr auto kWithCompanions = platform::FileManager::ReplaceOptions::WithDatabaseCompanions;

// SQLite names a database's journal and WAL after the file that a link to it leads to.
fs::path fileSQLiteOpens(const fs::path& backup) {
    return platform::LinkChain::realName(backup).value_or(backup);
}

// A folder, a pipe or a device is no backup: a folder would be copied whole, and a pipe would keep
// the copy waiting. The status is read without opening it.
bool isNoFile(const fs::path& backup) {
    std::error_code ignored;
    const auto status = fs::status(backup, ignored);
    return fs::exists(status) && !fs::is_regular_file(status);
}

// The backup with its journal and WAL, each copied beside the copy under the name SQLite reads. The
// -shm only indexes the WAL for the connections of the moment: it stays behind.
std::optional<platform::FileError> copyWithJournals(const fs::path& backup, const fs::path& copy) {
    if (auto error = platform::FileManager::copyItem(backup, copy)) {
        return error;
    }
    const auto journals = platform::DatabaseCompanions::journalsOf(backup);
    const auto copies = platform::DatabaseCompanions::journalsOf(copy);
    for (std::size_t i = 0; i < journals.size(); ++i) {
        std::error_code ignored;
        if (!fs::exists(journals[i], ignored)) {
            continue;
        }
        if (auto error = platform::FileManager::copyItem(journals[i], copies[i])) {
            return error;
        }
    }
    return std::nullopt;
}

// A file from before the exercise number marks every exercise as the person's; the catalogue
// makes the built-ins among them built-ins again.
std::optional<KVImportedSchema::Completion> catalogueOfUnnumbered(const KVImportedSchema& schema,
                                                                  const std::filesystem::path& local) {
    if (schema.exercisesNumbered()) {
        return std::nullopt;
    }
    return KVImportedSchema::Completion{local, [] {
                                            RZCSVParser parser;
                                            KVEditionCatalogue::loadWhole(parser, true);
                                            return !parser.failed();
                                        }};
}

}  // namespace

std::optional<SettingsCloudBackup::Files> SettingsCloudBackup::files() {
    const auto container = platform::CloudDrive::defaultDrive().URLForUbiquityContainerIdentifier();
    if (!container) {
        return std::nullopt;
    }
    return Files{KVDatabase::databasePath(), temporaryCopy(), *container / kFileName};
}

std::filesystem::path SettingsCloudBackup::temporaryCopy() {
    return platform::FileContents::temporaryFor(platform::FileManager::temporaryDirectory() / kFileName,
                                                "-copy");
}

void SettingsCloudBackup::recoverInterruptedBackup() {
    // Also while the person is signed out: the copy set aside is theirs.
    const auto cloud = platform::CloudDrive::containerDirectory() / kFileName;
    platform::FileManager::recoverInterruptedReplacement(cloud, kFileName, kWithCompanions);
    platform::FileManager::removeLeftBackupFolders(cloud, kFileName, kWithCompanions);
    std::error_code ignored;
    std::filesystem::remove(platform::FileManager::temporaryDirectory() / kFileName, ignored);
}

std::optional<platform::Date> SettingsCloudBackup::dateOfBackup(const Files& files) {
    return platform::FileManager::modificationDate(files.cloud);
}

std::optional<platform::Date> SettingsCloudBackup::lastBackupDate() {
    const auto container = platform::CloudDrive::defaultDrive().URLForUbiquityContainerIdentifier();
    std::error_code error;
    if (container && std::filesystem::is_regular_file(*container / kFileName, error)) {
        return platform::FileManager::modificationDate(*container / kFileName);
    }
    return KVDefaults::standard().dateForKey(kBackupDateKey);
}

std::optional<platform::FileError> SettingsCloudBackup::backup(const Files& files) {
    removeTemporaryCopy(files);
    // A copy cut short by a full disk goes at once: the room it took is the room the caller needs
    // to put the previous backup date back.
    if (auto error = CommittedDatabaseCopy::make(files.local, files.temporary)) {
        removeTemporaryCopy(files);
        return error;
    }
    platform::FileManager::setModificationDate(files.temporary, KVStyle::currentDate());
    auto error = platform::FileManager::replaceItem(files.cloud, files.temporary, kFileName, kWithCompanions);
    if (error) {
        removeTemporaryCopy(files);
    }
    return error;
}

std::optional<SettingsCloudBackup::RestoreFailure> SettingsCloudBackup::restore(const Files& files) {
    // A link in the local database's place whose folder is away stays as the person made it.
    if (!DatabaseFileSwap::fileBehind(files.local)) {
        return platform::FileError::missing(files.local);
    }
    const auto backup = fileSQLiteOpens(files.cloud);
    // SQLite cannot read a backup whose journal or WAL is no file, and would delete the
    // super-journal a hot journal names once it had played the journal back.
    if (isNoFile(backup) || platform::DatabaseCompanions::hasUnreadableJournal(backup) ||
        platform::DatabaseCompanions::namesStandingSuperJournal(backup)) {
        return KVImportedSchema::Refusal::Unreadable;
    }
    removeTemporaryCopy(files);
    if (auto error = copyWithJournals(backup, files.temporary)) {
        removeTemporaryCopy(files);
        return *error;
    }
    // The copy is read as SQLite reads the backup: a hot journal rolled back, a WAL copied in.
    platform::SQLiteFileReplacement::settle(files.temporary);
    if (auto notTaken = checkedCopy(files)) {
        return notTaken;
    }
    const auto failure = DatabaseFileSwap::restore(files.local, restoringFile(files));
    if (!failure) {
        return std::nullopt;
    }
    if (failure->step == DatabaseFileSwap::RestoreStep::SetAside) {
        return platform::FileError{
            platform::LocalizedUI("RestoreNotSetAside", "The database could not be set aside."),
            platform::LocalizedUI("RestorePreviousDataKept", "The previous data was kept.")};
    }
    return platform::FileError{
        platform::LocalizedUI("RestoreNotPutInPlace", "The backup could not be put in place."),
        platform::FileError::reasonOf(failure->error)};
}

std::optional<SettingsCloudBackup::RestoreFailure> SettingsCloudBackup::checkedCopy(const Files& files) {
    DatabaseFileSwap::removeWithJournals(restoringFile(files));
    std::optional<RestoreFailure> failure;
    {
        const KVImportedSchema schema(files.temporary);
        if (schema.refusal()) {
            failure = *schema.refusal();
        } else if (!schema.copyTo(restoringFile(files), KVTableLayout::NewCalories::Null,
                                  catalogueOfUnnumbered(schema, files.local))) {
            failure = platform::FileError{
                platform::LocalizedUI("RestoreNotCopied", "The backup could not be copied."),
                platform::LocalizedUI("RestorePreviousDataKept", "The previous data was kept.")};
        }
    }
    DatabaseFileSwap::removeWithJournals(files.temporary);
    if (failure) {
        DatabaseFileSwap::removeWithJournals(restoringFile(files));
    }
    return failure;
}

bool SettingsCloudBackup::repairRestoredDatabase(const std::filesystem::path& database) {
    SQLiteConnection connection;
    return connection.open(database, SQLITE_OPEN_READWRITE) &&
           DatabaseFileCheck::hasSharedTables(connection.handle());
}

bool SettingsCloudBackup::confirmRestore(const Files& files) {
    return DatabaseFileSwap::dropKeptFile(files.local);
}

bool SettingsCloudBackup::undoRestore(const Files& files) {
    return DatabaseFileSwap::undoRestore(files.local);
}

// Earlier versions copied a folder backup whole into the temporary copy's place. A journal left
// beside the copy would be played into the next one.
void SettingsCloudBackup::removeTemporaryCopy(const Files& files) {
    std::error_code ignored;
    std::filesystem::remove_all(files.temporary, ignored);
    platform::DatabaseCompanions::remove(files.temporary);
}

std::filesystem::path SettingsCloudBackup::keptFile(const Files& files) {
    return DatabaseFileSwap::keptFile(files.local);
}

std::filesystem::path SettingsCloudBackup::restoringFile(const Files& files) {
    return DatabaseFileSwap::restoringFile(files.local);
}
