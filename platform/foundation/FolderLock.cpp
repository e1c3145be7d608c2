#include "platform/foundation/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string lastError() {
    return std::error_code(errno, std::generic_category()).message();
}

// Makes the folders of the path that are missing; the last one readable by the user only when
// private.
bool makeFolder(const fs::path& folder, bool privateFolder, std::string& problem) {
    std::error_code error;
    if (fs::is_directory(folder, error)) {
        return true;
    }
    if (const fs::path parent = folder.parent_path(); !parent.empty()) {
        fs::create_directories(parent, error);
    }
    if (error) {
        problem = error.message();
        return false;
    }
    if (::mkdir(folder.c_str(), privateFolder ? S_IRWXU : 0777) != 0 && errno != EEXIST) {
        problem = lastError();
        return false;
    }
    return true;
}

// flock needs no right to write: a lock file that exists but may only be read still locks. Nothing
// is read or written, and no open waits (a FIFO's would wait for its other end).
int openLockFile(const fs::path& file) {
    constexpr int kFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, S_IRUSR | S_IWUSR);
    if (descriptor >= 0) {
        return descriptor;
    }
    const int writeError = errno;
    const int readOnly = ::open(file.c_str(), O_RDONLY | kFlags);
    if (readOnly < 0) {
        errno = writeError;
    }
    return readOnly;
}

}  // namespace

FolderLock::FolderLock(const fs::path& folder, bool privateFolder) : folder_(folder) {
    if (!makeFolder(folder, privateFolder, problem_)) {
        return;
    }
    descriptor_ = openLockFile(folder / kFileName);
    if (descriptor_ < 0) {
        problem_ = lastError();
        return;
    }
    if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Held;
        return;
    }
    if (errno == EWOULDBLOCK) {
        state_ = State::InUse;
    } else {
        problem_ = lastError();
    }
    ::close(descriptor_);
    descriptor_ = -1;
}

FolderLock::~FolderLock() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : folder_(std::move(other.folder_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      state_(other.state_),
      problem_(std::move(other.problem_)) {}

}  // namespace platform
