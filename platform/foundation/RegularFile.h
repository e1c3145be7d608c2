#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>

namespace platform {

// A regular file held open. Opening never waits (not for a FIFO's other end either) and takes
// nothing but a regular file, a link followed to one: for a folder, FIFO, device or socket, a link
// loop or a missing file it stays closed, and nothing is created, truncated or changed in its
// place. Safe in a signal handler.
class RegularFile {
public:
    // flags as open(2) takes them: O_RDONLY, O_WRONLY or O_RDWR, with O_CREAT, O_EXCL, O_TRUNC or
    // O_APPEND; the file is truncated only once it is known to be a regular file.
    RegularFile(const char* path, int flags, mode_t mode = 0644);
    RegularFile(const std::filesystem::path& path, int flags, mode_t mode = 0644)
        : RegularFile(path.c_str(), flags, mode) {}
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    // -1 when it is not open.
    int descriptor() const { return descriptor_; }
    // What it was when it was opened.
    const struct stat& status() const { return status_; }

private:
    void close();

    int descriptor_ = -1;
    struct stat status_ {};
};

}  // namespace platform
