#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "host/Options.h"
#include "platform/foundation/FolderLock.h"

// Points the platform at the options: data directory, resources, the edition's bundle, the
// device profile and the preferred language; makes the calling thread the main thread. Touches no
// file: a program refused by lockFolders leaves every folder as it found it.
class PlatformConfiguration {
public:
    static void apply(const Options& options);
    // Locks the data folder and the keychain folder for this program's life (each once, however
    // they are named). Answers the first folder another program holds, having taken nothing
    // then; a folder that cannot be locked at all is told on stderr and used unlocked.
    [[nodiscard]] static std::optional<std::filesystem::path> lockFolders(
        std::vector<platform::FolderLock>& locks);
    // Schedules the notifications that were pending when the program last ended.
    static void startServices();
    // The page's files: index.html, app.js, app.css.
    static std::filesystem::path webDirectory();
};
