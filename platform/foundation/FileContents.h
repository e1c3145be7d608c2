#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/foundation/Value.h"

namespace platform {

// A file's bytes as a whole: read at once, or replaced so that no reader sees half a file.
class FileContents {
public:
    // Whether a replacement also survives a crash of the machine: the new bytes and the rename
    // reach the disk before replace returns.
    enum class Durability { Atomic, Durable };

    // The reads and writes below open files as RegularFile does: never waiting, and only regular
    // files. nullopt when the file cannot be opened or read, or is no regular file.
    static std::optional<Data> read(const std::filesystem::path& file);
    // The last bytes of a regular file (all of it when it is shorter), read the same way.
    static std::optional<Data> readEnd(const std::filesystem::path& file, std::size_t bytes);
    // Has write fill a temporary file beside the target, then renames it over the target; false,
    // with the temporary removed, when writing, flushing or renaming fails.
    static bool replace(const std::filesystem::path& target,
                        const std::function<bool(const std::filesystem::path&)>& write,
                        Durability durability = Durability::Atomic);
    // Every temporary file or folder made for a target stands in the target's folder under the
    // name "." + the target's name + ".tmp" + a mark of its own, so that one rule finds them all.
    // The marks: a number (replace); "-replacing-" and a number (the folder that holds the item
    // FileManager::replaceItem replaces) and "-partial" (a folder being filled), both folders;
    // "-restoring", "-building", "-copy" and "-import-" with six letters or digits (copies of a
    // database, each also with its "-journal", "-wal" or "-shm").
    static std::filesystem::path temporaryFor(const std::filesystem::path& target, const std::string& mark);
    // What a name that follows the rule stands for; nullopt for any other name.
    struct Temporary {
        std::string target;
        std::string mark;
        bool isFolder;
    };
    static std::optional<Temporary> temporaryNamed(const std::string& name);
    // Removes, in the folder alone (not in the folders below it), the files whose names isFile
    // accepts and the folders, with what they hold, whose names isFolder accepts. A link counts
    // as a file and is not followed.
    using NameTest = std::function<bool(const std::string&)>;
    static void removeIn(const std::filesystem::path& folder, const NameTest& isFile,
                         const NameTest& isFolder);
    // Removes, in the folder alone, the temporaries of the targets isTarget accepts: a file only
    // by a file's mark, a folder only by a folder's mark that isFolderMark accepts (the marks of the
    // folders the program makes there).
    static void removeTemporariesIn(const std::filesystem::path& folder, const NameTest& isTarget,
                                    const NameTest& isFolderMark);
    // Replaces the target with the bytes.
    static bool replace(const std::filesystem::path& target, std::string_view bytes,
                        Durability durability = Durability::Durable);
    // The same; where it fails, error is the system's reason, that of the write, flush or rename
    // that failed: ENOSPC where the disk had some room but not enough.
    static bool replace(const std::filesystem::path& target, std::string_view bytes, Durability durability,
                        std::error_code& error);
    // Replaces the target with a copy of source made by copy below; the error as copy tells it.
    [[nodiscard]] static std::error_code replaceWithCopy(const std::filesystem::path& target,
                                                         const std::filesystem::path& source,
                                                         Durability durability = Durability::Durable);
    // Copies a regular file (a link followed) into a new file with its permissions. The error is the
    // system's: a copy that finds some room but not enough answers ENOSPC. A copy that failed
    // leaves nothing at destination.
    [[nodiscard]] static std::error_code copy(const std::filesystem::path& source,
                                              const std::filesystem::path& destination);
    // Writes the bytes into a new or truncated file; false when it is no regular file.
    static bool write(const std::filesystem::path& file, std::string_view bytes);
    // The same; where it fails, error is the system's reason: ENOSPC where the disk had some room
    // but not enough.
    static bool write(const std::filesystem::path& file, std::string_view bytes, std::error_code& error);
    // Writes them so, and flushes them to the disk.
    static bool writeDurably(const std::filesystem::path& file, std::string_view bytes);
    // Adds the bytes at the end of the file, made when missing; false when it is no regular file.
    static bool append(const std::filesystem::path& file, std::string_view bytes);
    // Flushes a file's bytes, or a folder's entries, to the disk.
    static bool flush(const std::filesystem::path& fileOrFolder);
};

}  // namespace platform
