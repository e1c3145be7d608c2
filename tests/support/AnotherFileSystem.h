#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/FileRename.h"

// A rename step (platform::FileRename::setBeforeEach) under which the folder lies on a file system
// of its own: a rename between it (or a folder below it) and a place outside answers EXDEV, as the
// kernel does. Every other rename is shown to next first, when one is given.
platform::FileRename::Step renamesApartFrom(const std::filesystem::path& folder,
                                            platform::FileRename::Step next = {});

// The step on one file system, and the step with the folder on a file system of its own
// (renamesApartFrom), each named for a test's trace.
struct NamedRenameStep {
    std::string what;
    platform::FileRename::Step step;
};
std::vector<NamedRenameStep> onOneFileSystemAndApart(const std::filesystem::path& folder,
                                                     const platform::FileRename::Step& step);

// A fresh folder on a file system other than the one beside holds (a tmpfs at /dev/shm), removed
// with the object; none where /dev/shm lies on the same file system or cannot be written.
class FolderOnAnotherFileSystem {
public:
    explicit FolderOnAnotherFileSystem(const std::filesystem::path& beside);
    ~FolderOnAnotherFileSystem();
    FolderOnAnotherFileSystem(const FolderOnAnotherFileSystem&) = delete;
    FolderOnAnotherFileSystem& operator=(const FolderOnAnotherFileSystem&) = delete;

    const std::optional<std::filesystem::path>& folder() const { return folder_; }

private:
    std::optional<std::filesystem::path> folder_;
};
