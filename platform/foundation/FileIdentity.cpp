/*
 * Pairs a path with the device and inode that stat reports for it, with links followed; it gives
 * nothing when stat fails.
 */
#include "platform/foundation/FileIdentity.h"

#include <sys/stat.h>

namespace platform {

std::optional<FileIdentity> FileIdentity::of(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{path, status.st_dev, status.st_ino};
}

}  // namespace platform
