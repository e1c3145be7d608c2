#pragma once

#include <filesystem>
#include <optional>

namespace platform {

// A link whose links lead at last to a name where nothing stands, as a link to a file on a folder
// that is away. A link round in a loop is none: it leads nowhere in the end.
class DanglingLink {
public:
    // The name the links at path end at, where nothing stands; nullopt when path is no link, leads
    // to something or loops.
    static std::optional<std::filesystem::path> missingTargetOf(const std::filesystem::path& path);
};

}  // namespace platform
