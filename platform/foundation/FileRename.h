#pragma once

#include <filesystem>
#include <functional>
#include <system_error>

namespace platform {

// The rename that the file manager, the database companions and the database swap move files
// with: one step, over anything of the target's name that a rename may replace. A test watches
// each step through setBeforeEach, or fails one as a file system would (another file system's
// folder answers EXDEV) without needing that file system.
class FileRename {
public:
    [[nodiscard]] static std::error_code rename(const std::filesystem::path& from,
                                                const std::filesystem::path& to);

    // Runs before each rename; an error it answers is the rename's, and nothing is renamed.
    using Step =
        std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)>;
    static void setBeforeEach(Step step);
};

}  // namespace platform
