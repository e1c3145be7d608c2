#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Every folder the program writes lies under one data directory, so a test gets a fresh
// installation by pointing it at a fresh temporary folder. Folders are created on first use.
class FileLocations {
public:
    // Default: $XDG_DATA_HOME/kelvaro, else ~/.local/share/kelvaro.
    static void setDataDirectory(const std::filesystem::path& directory);
    static std::filesystem::path dataDirectory();
    // Where the bundle's resources lie (string tables, CSV files, images); default: "resources"
    // in the current directory.
    static void setResourcesDirectory(const std::filesystem::path& directory);
    static std::filesystem::path resourcesDirectory();

    static std::filesystem::path documents();
    static std::filesystem::path library();
    static std::filesystem::path caches();
    static std::filesystem::path preferences();
    // The container shared with the watch under an application-group id; nullopt for an
    // empty id or one that contains "/" or "..".
    [[nodiscard]] static std::optional<std::filesystem::path> containerForAppGroup(
        const std::string& groupId);

    // The names the look-ups above answer, made of the data directory's name without creating
    // any folder: for looking at what stands there before the program makes one.
    static std::filesystem::path dataDirectoryName();
    static std::filesystem::path documentsName();
    [[nodiscard]] static std::optional<std::filesystem::path> containerNameForAppGroup(
        const std::string& groupId);
};

}  // namespace platform
