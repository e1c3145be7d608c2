/*
 * Lists a folder's whole tree as sorted lines, so that snapshots taken before and after a step can
 * be compared. Each entry is reported by its own status, without following links, and a file's
 * contents are shortened to at most 64 bytes or to a size and hash.
 */
#include "support/FolderEntries.h"

#include <algorithm>
#include <functional>

#include "platform/foundation/FileContents.h"

namespace {

// A short file's bytes; a longer one's size and a hash of its bytes, so that a listing stays readable.
std::string contentsOf(const std::filesystem::path& file) {
    const auto bytes = platform::FileContents::read(file);
    if (!bytes) {
        return "<unreadable>";
    }
    const std::string text(bytes->begin(), bytes->end());
    // 64 bytes are shown as they are; 65 bytes become "65 bytes, hash N".
    if (text.size() <= 64) {
        return text;
    }
    // std::hash gives the same value for the same bytes within one run, which is all a comparison
    // of two listings needs.
    return std::to_string(text.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(text));
}

}  // namespace

std::vector<std::string> entriesBelow(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // symlink_status describes the link itself, and the iterator does not descend into linked
        // folders.
        const auto status = entry.symlink_status();
        std::string line = entry.path().lexically_relative(folder).string();
        if (fs::is_symlink(status)) {
            line += " -> " + fs::read_symlink(entry.path()).string();
        } else if (fs::is_regular_file(status)) {
            line += ": " + contentsOf(entry.path());
        } else if (fs::is_directory(status)) {
            line += "/";
        } else {
            line += " (special)";
        }
        entries.push_back(line);
    }
    // Directory iteration has no fixed order, so the lines are sorted to make listings comparable.
    std::sort(entries.begin(), entries.end());
    return entries;
}
