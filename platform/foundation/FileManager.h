#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/FileError.h"

namespace platform {

// The file manager's item operations. Each answers the error that stopped it, nullopt on success.
class FileManager {
public:
    // Copies a file or folder to a destination that must not exist yet.
    [[nodiscard]] static std::optional<FileError> copyItem(const std::filesystem::path& source,
                                                           const std::filesystem::path& destination);
    // WithDatabaseCompanions: original is a database, and the journal, WAL and -shm beside its name
    // (platform::DatabaseCompanions; for a link, beside the link) belong to it and go where it goes.
    enum class ReplaceOptions { None, WithDatabaseCompanions };

    // Puts newItem in the place of original. newItem first goes into a folder the replacement makes
    // beside original, so on original's own file system: renamed there, or copied there from
    // another file system (newItem is removed once the replacement has succeeded). The original is
    // kept in that folder under backupItemName until newItem is in place, put back when that fails,
    // and removed after; its companions are set aside after it, put back before it and removed with
    // it, so that a kill at any step leaves original missing (for the start's recovery), the old
    // item whole or the new one. An absent original is no failure: newItem simply moves there. A
    // link in original's place is replaced itself; an original that is no regular file (a folder, a
    // FIFO, a device, or a link to one), or a companion that is no regular file itself, is refused
    // and nothing is touched. On failure newItem is where it was.
    [[nodiscard]] static std::optional<FileError> replaceItem(const std::filesystem::path& original,
                                                              const std::filesystem::path& newItem,
                                                              const std::string& backupItemName,
                                                              ReplaceOptions options = ReplaceOptions::None);
    // Where a kill during replaceItem left original missing, puts back the original that its
    // backup folder holds under backupItemName, its companions first: only from a folder that
    // carries the backup folder's own mark, never through a link, and holds nothing but what the
    // replacement puts there: the item set aside (a regular file, or a link that leads to one or to
    // nothing, moved back as the link it is), newItem on its way and the companions, those each a
    // regular file. The folder, with newItem's copy, is left to removeLeftBackupFolders.
    static void recoverInterruptedReplacement(const std::filesystem::path& original,
                                              const std::string& backupItemName,
                                              ReplaceOptions options = ReplaceOptions::None);
    // Removes the backup folders beside original that the recovery left: those that hold nothing
    // at all, or nothing but what the replacement puts there while original stands (newItem on its
    // way alone also while it is missing). Any other entry of the backup folder's name stays, and
    // so does anything else beside original.
    static void removeLeftBackupFolders(const std::filesystem::path& original,
                                        const std::string& backupItemName,
                                        ReplaceOptions options = ReplaceOptions::None);
    [[nodiscard]] static std::optional<FileError> removeItem(const std::filesystem::path& item);
    // The application's temporary folder ("tmp" in the data directory), created on first use.
    static std::filesystem::path temporaryDirectory();
    // The item's last modification; nullopt when it cannot be read.
    static std::optional<Date> modificationDate(const std::filesystem::path& item);
    // Sets it, to the microsecond; false when it cannot be set.
    static bool setModificationDate(const std::filesystem::path& item, Date date);
};

}  // namespace platform
