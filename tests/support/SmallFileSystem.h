#pragma once

#include <cstddef>
#include <filesystem>

// A file system of its own (tmpfs) of the given size mounted over the folder while the object
// lives, so that writes there can run out of space as on a full disk. Mounting needs the right to
// mount (root); without it isMounted is false.
class SmallFileSystem {
public:
    SmallFileSystem(std::filesystem::path folder, std::size_t bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool isMounted() const { return mounted_; }
    // Fills the file system with a file of its own until only about the given bytes are free.
    void leaveFree(std::size_t bytes);
    // Removes that file again.
    void freeSpace();

private:
    std::filesystem::path fillerFile() const;

    std::filesystem::path folder_;
    bool mounted_ = false;
};
