/*
 * Mounts a tmpfs of the given size over a folder for the object's life so writes there can run out
 * of space; leaveFree fills it with a filler file and freeSpace removes that file.
 */
#include "support/SmallFileSystem.h"

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <fstream>
#include <string>

SmallFileSystem::SmallFileSystem(std::filesystem::path folder, std::size_t bytes)
    : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
    if (mounted_) {
        // MNT_DETACH unmounts even while files inside are still open.
        umount2(folder_.c_str(), MNT_DETACH);
    }
}

std::filesystem::path SmallFileSystem::fillerFile() const {
    return folder_ / "filler";
}

void SmallFileSystem::leaveFree(std::size_t bytes) {
    struct statvfs space {};
    if (statvfs(folder_.c_str(), &space) != 0) {
        return;
    }
    const std::size_t available = space.f_bavail * space.f_frsize;
    if (available <= bytes) {
        return;
    }
    std::ofstream filler(fillerFile(), std::ios::binary | std::ios::app);
    const std::string block(4096, 'f');
    // Writes whole 4096-byte blocks until written reaches available minus bytes: with 100000
    // available and 10000 asked, 22 blocks make 90112, leaving 9888 free.
    for (std::size_t written = 0; written + bytes < available; written += block.size()) {
        filler.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
}

void SmallFileSystem::freeSpace() {
    std::error_code ignored;
    std::filesystem::remove(fillerFile(), ignored);
}
