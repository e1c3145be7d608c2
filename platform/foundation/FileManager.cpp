#include "platform/foundation/FileManager.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DatabaseCompanions.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/FileRename.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

FileError failure(const std::string& what, const std::error_code& error) {
    return {what, FileError::reasonOf(error)};
}

std::string notReplaced(const fs::path& original) {
    return FileError::describing("The file \u201c%@\u201d couldn\u2019t be replaced.", {original});
}

std::optional<FileError> replacementFailure(const fs::path& original, const std::error_code& error) {
    if (!error) {
        return std::nullopt;
    }
    return failure(notReplaced(original), error);
}

constexpr std::string_view kBackupMark = "-replacing-";

// Something that is no regular file stands there, also where a link leads to it: a folder, a FIFO,
// a device.
bool holdsNoFile(const fs::path& item) {
    std::error_code error;
    const auto status = fs::status(item, error);
    return fs::exists(status) && !fs::is_regular_file(status);
}

// What replaceItem takes out of original's place: a regular file, or a link itself (never what it
// leads to) unless it leads to something that is no regular file.
bool isReplaceable(const fs::path& item) {
    std::error_code error;
    const auto own = fs::symlink_status(item, error);
    return fs::is_regular_file(own) || (fs::is_symlink(own) && !holdsNoFile(item));
}

// A folder made beside original under the first of the mark's numbers that nothing bears yet: an
// entry already there, a link to a folder included, is never taken for it.
std::optional<fs::path> makeBackupFolder(const fs::path& original, std::error_code& error) {
    for (unsigned number = 0;; ++number) {
        const fs::path folder =
            FileContents::temporaryFor(original, std::string(kBackupMark) + std::to_string(number));
        if (fs::create_directory(folder, error)) {
            return folder;
        }
        if (error && error != std::errc::file_exists) {
            return std::nullopt;
        }
    }
}

// The name the new item takes in the backup folder until it goes in original's place.
std::string incomingName(const std::string& backupItemName) {
    return FileContents::temporaryFor(backupItemName, "-copy").filename().string();
}

// A file by FileContents::copy, which tells a disk without room from one that fails; a folder with
// what it holds.
std::error_code copyEntry(const fs::path& source, const fs::path& destination) {
    std::error_code error;
    if (fs::is_regular_file(fs::status(source, error))) {
        return FileContents::copy(source, destination);
    }
    fs::copy(source, destination, fs::copy_options::recursive, error);
    return error;
}

// Brings the new item into the backup folder, on original's file system: renamed there, or, from
// another file system, copied (the new item stays until the replacement has succeeded).
struct Incoming {
    std::error_code error;
    bool copied = false;
};
Incoming bringIn(const fs::path& newItem, const fs::path& incoming) {
    Incoming brought{FileRename::rename(newItem, incoming)};
    if (brought.error == std::errc::cross_device_link) {
        brought = {copyEntry(newItem, incoming), true};
        // Moved as a rename moves it: with its modification date.
        if (const auto date = FileManager::modificationDate(newItem); date && !brought.error) {
            FileManager::setModificationDate(incoming, *date);
        }
    }
    return brought;
}

// Moves original, then its companions, into the backup; on failure everything is back in place.
std::error_code setAside(const fs::path& original, const fs::path& backup, bool companions) {
    std::error_code ignored;
    const bool originalStands = fs::exists(fs::symlink_status(original, ignored));
    std::error_code error;
    if (originalStands) {
        error = FileRename::rename(original, backup);
    }
    if (!error && companions) {
        error = DatabaseCompanions::move(original, backup);
        if (error && originalStands) {
            static_cast<void>(FileRename::rename(backup, original));
        }
    }
    return error;
}

// The companions first: a kill in between leaves original missing, for the start's recovery.
void putBack(const fs::path& backup, const fs::path& original, bool companions) {
    if (companions && DatabaseCompanions::move(backup, original)) {
        return;
    }
    std::error_code ignored;
    if (fs::exists(fs::symlink_status(backup, ignored))) {
        static_cast<void>(FileRename::rename(backup, original));
    }
}

void removeSetAside(const fs::path& backup, bool companions) {
    std::error_code ignored;
    fs::remove(backup, ignored);
    if (companions) {
        DatabaseCompanions::remove(backup);
    }
}

// "-replacing-" and a number: the mark of the folder replaceItem makes (FileContents::temporaryFor).
bool isBackupFolderMark(const std::string& mark) {
    if (!mark.starts_with(kBackupMark) || mark.size() == kBackupMark.size()) {
        return false;
    }
    return std::all_of(mark.begin() + static_cast<std::ptrdiff_t>(kBackupMark.size()), mark.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The folders beside original that bear the mark of replaceItem's backup folder: folders themselves,
// never links to one.
std::vector<fs::path> backupFoldersOf(const fs::path& original) {
    std::vector<fs::path> folders;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(original.parent_path(), error)) {
        const auto temporary = FileContents::temporaryNamed(entry.path().filename().string());
        if (temporary && temporary->target == original.filename() && isBackupFolderMark(temporary->mark) &&
            fs::is_directory(entry.symlink_status(error))) {
            folders.push_back(entry.path());
        }
    }
    return folders;
}

// Whether the folder holds nothing but what replaceItem puts there: the item it set aside (a file
// or a link, as isReplaceable), the new item on its way and, with companions, the companions set
// aside, each of those a regular file itself.
bool holdsNothingBut(const fs::path& folder, const std::string& backupItemName,
                     FileManager::ReplaceOptions options) {
    std::vector<std::string> files = {incomingName(backupItemName)};
    if (options == FileManager::ReplaceOptions::WithDatabaseCompanions) {
        for (const auto& companion : DatabaseCompanions::of(backupItemName)) {
            files.push_back(companion.string());
        }
    }
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const bool known = name == backupItemName
                               ? isReplaceable(entry.path())
                               : std::find(files.begin(), files.end(), name) != files.end() &&
                                     fs::is_regular_file(entry.symlink_status(error));
        if (!known) {
            return false;
        }
    }
    return !error;
}

}  // namespace

std::optional<FileError> FileManager::copyItem(const fs::path& source, const fs::path& destination) {
    std::error_code error;
    if (!fs::exists(source, error)) {
        return FileError::missing(source);
    }
    if (fs::exists(fs::symlink_status(destination, error))) {
        return FileError{
            FileError::describing("\u201c%@\u201d couldn\u2019t be copied to \u201c%@\u201d because an item "
                                  "with the same name already exists.",
                                  {source, destination.parent_path()}),
            LocalizedSystem("A file or folder with the same name already exists.")};
    }
    error = copyEntry(source, destination);
    if (error) {
        return failure(FileError::describing("\u201c%@\u201d couldn\u2019t be copied to \u201c%@\u201d.",
                                             {source, destination.parent_path()}),
                       error);
    }
    return std::nullopt;
}

std::optional<FileError> FileManager::replaceItem(const fs::path& original, const fs::path& newItem,
                                                  const std::string& backupItemName, ReplaceOptions options) {
    const bool companions = options == ReplaceOptions::WithDatabaseCompanions;
    std::error_code error;
    if (!fs::exists(newItem, error)) {
        return FileError::missing(newItem);
    }
    if (holdsNoFile(original) || (companions && DatabaseCompanions::firstNoFile(original))) {
        return FileError{notReplaced(original), LocalizedSystem("The item is not a file.")};
    }
    const auto backupFolder = makeBackupFolder(original, error);
    if (!backupFolder) {
        return replacementFailure(original, error);
    }
    const fs::path incoming = *backupFolder / incomingName(backupItemName);
    const auto brought = bringIn(newItem, incoming);
    error = brought.error;
    if (!error) {
        const fs::path backup = *backupFolder / backupItemName;
        error = setAside(original, backup, companions);
        if (!error) {
            error = FileRename::rename(incoming, original);
            if (error) {
                putBack(backup, original, companions);
            } else {
                removeSetAside(backup, companions);
            }
        }
    }
    std::error_code ignored;
    if (!error && brought.copied) {
        fs::remove_all(newItem, ignored);
    } else if (error && !brought.copied) {
        static_cast<void>(FileRename::rename(incoming, newItem));
    }
    fs::remove_all(incoming, ignored);
    fs::remove(*backupFolder, ignored);
    return replacementFailure(original, error);
}

void FileManager::recoverInterruptedReplacement(const fs::path& original, const std::string& backupItemName,
                                                ReplaceOptions options) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(original, error))) {
        return;
    }
    for (const auto& folder : backupFoldersOf(original)) {
        const fs::path kept = folder / backupItemName;
        if (holdsNothingBut(folder, backupItemName, options) && isReplaceable(kept)) {
            putBack(kept, original, options == ReplaceOptions::WithDatabaseCompanions);
            return;
        }
    }
}

void FileManager::removeLeftBackupFolders(const fs::path& original, const std::string& backupItemName,
                                          ReplaceOptions options) {
    std::error_code error;
    const bool originalStands = fs::exists(fs::symlink_status(original, error));
    for (const auto& folder : backupFoldersOf(original)) {
        const bool holdsOriginal = fs::exists(fs::symlink_status(folder / backupItemName, error));
        if (holdsNothingBut(folder, backupItemName, options) && (originalStands || !holdsOriginal)) {
            fs::remove_all(folder, error);
        }
    }
}

std::optional<FileError> FileManager::removeItem(const fs::path& item) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(item, error))) {
        return FileError::missing(item);
    }
    fs::remove_all(item, error);
    if (error) {
        return failure(FileError::describing("\u201c%@\u201d couldn\u2019t be removed.", {item}), error);
    }
    return std::nullopt;
}

fs::path FileManager::temporaryDirectory() {
    const fs::path folder = FileLocations::dataDirectory() / "tmp";
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder;
}

std::optional<Date> FileManager::modificationDate(const fs::path& item) {
    struct stat status {};
    if (::stat(item.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return Date{static_cast<double>(status.st_mtim.tv_sec) +
                static_cast<double>(status.st_mtim.tv_nsec) / 1e9};
}

bool FileManager::setModificationDate(const fs::path& item, Date date) {
    const auto microseconds = static_cast<long long>(std::round(date.secondsSince1970 * 1e6));
    const auto seconds = static_cast<time_t>(std::floor(static_cast<double>(microseconds) / 1e6));
    const std::array<struct timespec, 2> times = {
        timespec{0, UTIME_OMIT},
        timespec{seconds,
                 static_cast<long>((microseconds - static_cast<long long>(seconds) * 1000000) * 1000)}};
    return ::utimensat(AT_FDCWD, item.c_str(), times.data(), 0) == 0;
}

}  // namespace platform
