/*
 * Opens a path and keeps the descriptor only if it names a regular file. The open is nonblocking
 * and never truncates. Only after fstat confirms a regular file is blocking mode restored and,
 * when asked for, the file truncated. In every other case the descriptor is closed again.
 */
#include "platform/foundation/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

RegularFile::RegularFile(const char* path, int flags, mode_t mode)
    : descriptor_(::open(path, (flags & ~O_TRUNC) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode)) {
    if (descriptor_ < 0) {
        return;
    }
    const int statusFlags = ::fcntl(descriptor_, F_GETFL);
    if (::fstat(descriptor_, &status_) != 0 || !S_ISREG(status_.st_mode) || statusFlags < 0 ||
        ::fcntl(descriptor_, F_SETFL, statusFlags & ~O_NONBLOCK) != 0 ||
        ((flags & O_TRUNC) != 0 && ::ftruncate(descriptor_, 0) != 0)) {
        close();
        return;
    }
    if ((flags & O_TRUNC) != 0) {
        // status_ was taken before truncating, so its size is corrected to match.
        status_.st_size = 0;
    }
}

RegularFile::~RegularFile() {
    close();
}

void RegularFile::close() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

}  // namespace platform
