/*
 * Checks that a name is a single path component and resolves a name with its suffix inside a
 * folder only to a regular file that stays within that folder, following a link only when it ends
 * inside.
 */
#include "platform/foundation/ContainedFile.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/foundation/LinkChain.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

bool leadsInside(const fs::path& folder, const fs::path& link) {
    const auto root = LinkChain::realName(folder);
    const auto target = LinkChain::realName(link);
    // Compares resolved paths component by component: the file is inside when all of the folder's
    // components lead the target's, so "/a/b" does not contain "/a/bc".
    return root && target &&
           std::mismatch(root->begin(), root->end(), target->begin(), target->end()).first == root->end();
}

}  // namespace

bool ContainedFile::isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::optional<fs::path> ContainedFile::regularFileIn(const fs::path& folder, std::string_view name,
                                                     std::string_view suffix) {
    const std::string fileName = std::string(name) + std::string(suffix);
    if (!isPlainName(name) || !isPlainName(fileName)) {
        return std::nullopt;
    }
    const fs::path file = folder / fileName;
    std::error_code error;
    // The status call follows links, so this tests what the entry finally reaches; the link check
    // below looks at the entry itself.
    if (!fs::is_regular_file(fs::status(file, error))) {
        return std::nullopt;
    }
    if (fs::is_symlink(fs::symlink_status(file, error)) && !leadsInside(folder, file)) {
        return std::nullopt;
    }
    return file;
}

}  // namespace platform
