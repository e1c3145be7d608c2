#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// A file named by a value the program did not choose (a row of a restored or imported database):
// one plain name in one folder. Whatever the value holds, it reaches nothing but a regular file
// inside that folder.
class ContainedFile {
public:
    // One path component: not empty, not "." or "..", without "/" or a NUL byte.
    static bool isPlainName(std::string_view name);
    // folder / (name + suffix) when the name is plain and a regular file stands there, or a link
    // that leads to one inside the folder; nothing for a folder, FIFO, device, a link that leads
    // out, or no file at all.
    [[nodiscard]] static std::optional<std::filesystem::path> regularFileIn(
        const std::filesystem::path& folder, std::string_view name, std::string_view suffix = {});
};

}  // namespace platform
