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
    static std::optional<FileError> copyItem(const std::filesystem::path& source,
                                             const std::filesystem::path& destination);
    // Puts newItem in the place of original, moving it there. The original is kept under
    // backupItemName, in a folder the replacement makes for it, until newItem is in place, put back
    // when that fails, and removed after. An absent original is no failure: newItem simply moves
    // there. A link in original's place is replaced itself; an original that is no regular file (a
    // folder, a FIFO, a device, or a link to one) is refused and nothing is touched.
    static std::optional<FileError> replaceItem(const std::filesystem::path& original,
                                                const std::filesystem::path& newItem,
                                                const std::string& backupItemName);
    // Where a kill during replaceItem left original missing, puts back the original that its
    // backup folder holds under backupItemName: only a regular file, only from a folder that carries
    // the backup folder's own mark, never through a link. The emptied folder is left to the start's
    // sweep of temporaries.
    static void recoverInterruptedReplacement(const std::filesystem::path& original,
                                              const std::string& backupItemName);
    // Whether a mark of FileContents::temporaryFor is that of replaceItem's backup folder: "-replacing-"
    // and a number.
    static bool isBackupFolderMark(const std::string& mark);
    static std::optional<FileError> removeItem(const std::filesystem::path& item);
    // The application's temporary folder ("tmp" in the data directory), created on first use.
    static std::filesystem::path temporaryDirectory();
    // The item's last modification; nullopt when it cannot be read.
    static std::optional<Date> modificationDate(const std::filesystem::path& item);
};

}  // namespace platform
