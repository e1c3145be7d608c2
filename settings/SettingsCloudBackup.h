#pragma once

#include <filesystem>
#include <optional>

#include "platform/foundation/FileError.h"

// The file work of the cloud backup and restore: the local database, its temporary copy and the
// copy in the root of the default cloud container.
class SettingsCloudBackup {
public:
    struct Files {
        std::filesystem::path local;
        std::filesystem::path temporary;
        std::filesystem::path cloud;
    };

    // The three files; none while the cloud container is unavailable.
    static std::optional<Files> files();

    // Copies the local database through the temporary copy over the cloud copy, removing a
    // temporary copy left from an earlier attempt first.
    static std::optional<platform::FileError> backup(const Files& files);

    // Puts the cloud copy in place of the local database when it is a sound database of this
    // program; the old file stays beside it (keptFile) until confirmRestore or undoRestore.
    static std::optional<platform::FileError> restore(const Files& files);
    // The repairs of an older file: the TRACKER table and the later LOG columns. False when the
    // restored file cannot be opened.
    static bool repairRestoredDatabase(const std::filesystem::path& database);
    static void confirmRestore(const Files& files);
    static void undoRestore(const Files& files);
    static std::filesystem::path keptFile(const Files& files);

    // Opened read-only: passes "PRAGMA quick_check" and has EXERCISE, WORKOUT and LOG.
    static bool isRestorableDatabase(const std::filesystem::path& file);
};
