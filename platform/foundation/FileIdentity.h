#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace platform {

// Which file a path names: another file moved or copied into its place has another identity.
struct FileIdentity {
    std::filesystem::path path;
    dev_t device = 0;
    ino_t inode = 0;

    // Nothing when no file is there.
    [[nodiscard]] static std::optional<FileIdentity> of(const std::filesystem::path& path);
    bool operator==(const FileIdentity&) const = default;
};

}  // namespace platform
