#pragma once

#include <filesystem>
#include <optional>
#include <variant>

#include "core/KVImportedSchema.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/FileError.h"

// The file work of the cloud backup and restore: the local database, its temporary copy and the
// copy in the root of the default cloud container.
class SettingsCloudBackup {
public:
    struct Files {
        std::filesystem::path local;
        std::filesystem::path temporary;
        std::filesystem::path cloud;
    };

    // The three files; none while the cloud container is unavailable.
    static std::optional<Files> files();
    // The temporary copy, in the temporary folder.
    static std::filesystem::path temporaryCopy();
    // At start: puts back a cloud copy that a kill during the backup's replacement left aside (a
    // link as the link it was), with its journal, WAL and -shm; removes the working folders the
    // replacement left in the cloud folder, with a new copy on its way there (and nothing else
    // there), and the temporary copy where earlier versions kept it.
    static void recoverInterruptedBackup();
    // The standard-defaults key of the last backup's date.
    static constexpr const char* kBackupDateKey = "icloudBackupDate";
    // The date of the cloud copy: the time its backup was made, as the backup sets it.
    static std::optional<platform::Date> dateOfBackup(const Files& files);
    // The date of the backup the cloud folder holds, which is stored only once it is in place, so
    // that a kill in between leaves the earlier date stored; the stored date where the folder holds
    // none or cannot be reached.
    static std::optional<platform::Date> lastBackupDate();

    // Copies the local database, as one committed state, through the temporary copy over the cloud
    // copy, removing a temporary copy (or folder) left from an earlier attempt first, and the
    // temporary again when the copy fails. The copy reaches the cloud folder's own file system
    // before it replaces the cloud copy (platform::FileManager::replaceItem), wherever that folder
    // lies. The journal, WAL and -shm beside the cloud copy belong to it: they are set aside and
    // removed with it, and one that is no regular file fails the backup with nothing changed. The
    // copy carries the time it was made as its modification date (dateOfBackup).
    [[nodiscard]] static std::optional<platform::FileError> backup(const Files& files);

    // Why a restore left the local database as it was: the cloud copy was refused, or a file
    // operation failed.
    using RestoreFailure = std::variant<KVImportedSchema::Refusal, platform::FileError>;

    // Puts the rows of the cloud copy in place of the local database when KVImportedSchema takes
    // it, unconfirmed (DatabaseFileSwap::restore): the copy of the old file kept beside it stays
    // until confirmRestore or undoRestore. The cloud copy is
    // read as SQLite reads it: a hot journal or a WAL beside it is copied with it and played into the
    // copy, never into the cloud folder. A cloud copy that is no file (a folder, a pipe, a device, or
    // a link to one), whose journal or WAL is none or a link, or whose journal names a super-journal
    // that stands anywhere, is refused before anything is copied. Where the local database is a
    // link, the restored file and the kept one stand beside the file it leads to, which takes the
    // rows; a link that leads nowhere fails the restore with nothing changed.
    [[nodiscard]] static std::optional<RestoreFailure> restore(const Files& files);
    // Whether the restored file opens with its tables; the copy that restore put in place already
    // has today's tables and columns, whichever version wrote the backup.
    [[nodiscard]] static bool repairRestoredDatabase(const std::filesystem::path& database);
    // The restore has succeeded: the mark goes, then the kept file. False when the mark stays: the
    // restore has then not succeeded, and the next start undoes it.
    [[nodiscard]] static bool confirmRestore(const Files& files);
    // Puts the file that restore kept back in place of the local database; false when it could not
    // be put back, and then it stays, marked, for the start to put back
    // (DatabaseFileSwap::settleAtStart).
    [[nodiscard]] static bool undoRestore(const Files& files);
    static std::filesystem::path keptFile(const Files& files);

private:
    // The rows of the temporary copy, written beside the local database.
    [[nodiscard]] static std::optional<RestoreFailure> checkedCopy(const Files& files);
    static std::filesystem::path restoringFile(const Files& files);
    static void removeTemporaryCopy(const Files& files);
};
