#pragma once

#include <filesystem>
#include <optional>

namespace platform {

// The links a name leads through, one after the other, as the system follows them.
class LinkChain {
public:
    // The name the links at path end at: path itself when it is no link; nullopt when they loop
    // (or are more than the system follows in one name).
    static std::optional<std::filesystem::path> endOf(const std::filesystem::path& path);
    // The name the links at path end at where nothing stands, as for a link to a file on a folder
    // that is away; nullopt when path is no link, leads to something or loops.
    static std::optional<std::filesystem::path> missingEndOf(const std::filesystem::path& path);
};

}  // namespace platform
