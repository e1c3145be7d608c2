/*
 * Resolves the program's folders from one shared, mutex-guarded state: the data directory, the
 * resources directory and the folders already created. The look-ups without "Name" pass their path
 * through createdFolder, which creates each folder once and remembers it. The "Name" variants only
 * compute paths. Setting the data directory clears what was remembered.
 */
#include "platform/foundation/FileLocations.h"

#include <cstdlib>
#include <mutex>
#include <set>

namespace platform {

namespace fs = std::filesystem;

namespace {

// The folders created under the current data directory are remembered, so that a look-up costs
// no file-system call; a folder removed while the program runs is not made again.
struct Locations {
    std::mutex mutex;
    std::optional<fs::path> dataDirectory;
    std::optional<fs::path> resourcesDirectory;
    std::set<std::string, std::less<>> createdFolders;
};

Locations& locations() {
    static Locations shared;
    return shared;
}

fs::path defaultDataDirectory() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative or unset XDG_DATA_HOME is ignored, and an empty HOME falls through to the current
    // directory.
    if (dataHome && fs::path(dataHome).is_absolute()) {
        return fs::path(dataHome) / "kelvaro";
    }
    const char* home = std::getenv("HOME");
    if (home && *home) {
        return fs::path(home) / ".local" / "share" / "kelvaro";
    }
    return fs::current_path() / "kelvaro-data";
}

const fs::path& createdFolder(const fs::path& folder) {
    std::lock_guard lock(locations().mutex);
    // A failed creation is not remembered, so the next look-up tries again; the path is returned
    // either way.
    if (!locations().createdFolders.contains(folder.native())) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (!error) {
            locations().createdFolders.insert(folder.native());
        }
    }
    return folder;
}

bool isValidGroupId(const std::string& groupId) {
    // This rejects "" and ".", any "/", any ".." even inside a name such as "a..b", and NULs, so
    // the id stays one component under AppGroups.
    return !groupId.empty() && groupId != "." && groupId.find('/') == std::string::npos &&
           groupId.find("..") == std::string::npos && groupId.find('\0') == std::string::npos;
}

}  // namespace

void FileLocations::setDataDirectory(const fs::path& directory) {
    std::lock_guard lock(locations().mutex);
    locations().dataDirectory = directory;
    locations().createdFolders.clear();
}

fs::path FileLocations::dataDirectory() {
    return createdFolder(dataDirectoryName());
}

fs::path FileLocations::dataDirectoryName() {
    std::lock_guard lock(locations().mutex);
    // The default is computed on first use and then kept, so later changes to the environment
    // don't move it.
    if (!locations().dataDirectory) {
        locations().dataDirectory = defaultDataDirectory();
    }
    return *locations().dataDirectory;
}

void FileLocations::setResourcesDirectory(const fs::path& directory) {
    std::lock_guard lock(locations().mutex);
    locations().resourcesDirectory = directory;
}

fs::path FileLocations::resourcesDirectory() {
    std::lock_guard lock(locations().mutex);
    // This default is never stored: it follows the current directory at each call and is never
    // created.
    return locations().resourcesDirectory.value_or(fs::current_path() / "resources");
}

fs::path FileLocations::documents() {
    return createdFolder(documentsName());
}

fs::path FileLocations::documentsName() {
    return dataDirectoryName() / "Documents";
}

fs::path FileLocations::library() {
    return createdFolder(dataDirectory() / "Library");
}

fs::path FileLocations::caches() {
    return createdFolder(library() / "Caches");
}

fs::path FileLocations::preferences() {
    return createdFolder(library() / "Preferences");
}

std::optional<fs::path> FileLocations::containerForAppGroup(const std::string& groupId) {
    const auto container = containerNameForAppGroup(groupId);
    return container ? std::optional(createdFolder(*container)) : std::nullopt;
}

std::optional<fs::path> FileLocations::containerNameForAppGroup(const std::string& groupId) {
    if (!isValidGroupId(groupId)) {
        return std::nullopt;
    }
    return dataDirectoryName() / "AppGroups" / groupId;
}

}  // namespace platform
