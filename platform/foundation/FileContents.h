#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/foundation/Value.h"

namespace platform {

// A file's bytes as a whole: read at once, or replaced so that no reader sees half a file.
class FileContents {
public:
    // nullopt when the file cannot be opened.
    static std::optional<Data> read(const std::filesystem::path& file);
    // Has write fill a temporary file beside the target, then renames it over the target; false,
    // with the temporary removed, when writing or renaming fails.
    static bool replace(const std::filesystem::path& target,
                        const std::function<bool(const std::filesystem::path&)>& write);
};

}  // namespace platform
