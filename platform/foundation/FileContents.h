#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

// A file's bytes as a whole: read at once, or replaced so that no reader sees half a file.
class FileContents {
public:
    // Whether a replacement also survives a crash of the machine: the new bytes and the rename
    // reach the disk before replace returns.
    enum class Durability { Atomic, Durable };

    // nullopt when the file cannot be opened.
    static std::optional<Data> read(const std::filesystem::path& file);
    // Has write fill a temporary file beside the target, then renames it over the target; false,
    // with the temporary removed, when writing, flushing or renaming fails.
    static bool replace(const std::filesystem::path& target,
                        const std::function<bool(const std::filesystem::path&)>& write,
                        Durability durability = Durability::Atomic);
    // Every temporary file or folder made for a target stands in the target's folder under the
    // name "." + the target's name + ".tmp" + a mark of its own, so that one rule finds them all.
    static std::filesystem::path temporaryFor(const std::filesystem::path& target, const std::string& mark);
    // Whether a file or folder name follows that rule.
    static bool isTemporaryName(const std::string& name);
    // Removes every temporary file or folder in the folder and in the folders below it, with what a
    // kill left in them.
    static void removeTemporariesUnder(const std::filesystem::path& folder);
    // Replaces the target with the bytes, durably.
    static bool replace(const std::filesystem::path& target, std::string_view bytes);
    // Writes the bytes into a new or truncated file and flushes them to the disk.
    static bool writeDurably(const std::filesystem::path& file, std::string_view bytes);
    // Flushes a file's bytes, or a folder's entries, to the disk.
    static bool flush(const std::filesystem::path& fileOrFolder);
};

}  // namespace platform
