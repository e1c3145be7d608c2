#include "platform/foundation/DanglingLink.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "platform/foundation/LinkChain.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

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

std::optional<fs::path> DanglingLink::missingTargetOf(const fs::path& path) {
    if (!isLink(path) || !leadsToNothing(path)) {
        return std::nullopt;
    }
    return LinkChain::endOf(path);
}

}  // namespace platform
