#include "platform/foundation/LinkChain.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// As many links as the system follows in one name.
constexpr int kMostLinks = 40;

bool isLink(const fs::path& path) {
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(path, error));
}

// Whether following path ends at a name where nothing stands (not in a loop).
bool leadsToNothing(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace

std::optional<fs::path> LinkChain::endOf(const fs::path& path) {
    fs::path next = path;
    for (int followed = 0; isLink(next); ++followed) {
        std::error_code error;
        const fs::path target = fs::read_symlink(next, error);
        if (error || followed == kMostLinks) {
            return std::nullopt;
        }
        next = (next.parent_path() / target).lexically_normal();
    }
    return next;
}

std::optional<fs::path> LinkChain::missingEndOf(const fs::path& path) {
    if (!isLink(path) || !leadsToNothing(path)) {
        return std::nullopt;
    }
    return endOf(path);
}

}  // namespace platform
