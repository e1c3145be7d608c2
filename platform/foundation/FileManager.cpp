#include "platform/foundation/FileManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileLocations.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

FileError missing(const fs::path& item) {
    return {FileError::describing(
                "The file \u201c%@\u201d couldn\u2019t be opened because there is no such file.", {item}),
            LocalizedSystem("The file doesn\u2019t exist.")};
}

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

}  // namespace

std::optional<FileError> FileManager::copyItem(const fs::path& source, const fs::path& destination) {
    std::error_code error;
    if (!fs::exists(source, error)) {
        return missing(source);
    }
    if (fs::exists(fs::symlink_status(destination, error))) {
        return FileError{
            FileError::describing("\u201c%@\u201d couldn\u2019t be copied to \u201c%@\u201d because an item "
                                  "with the same name already exists.",
                                  {source, destination.parent_path()}),
            LocalizedSystem("A file or folder with the same name already exists.")};
    }
    fs::copy(source, destination, fs::copy_options::recursive, error);
    if (error) {
        return failure(FileError::describing("\u201c%@\u201d couldn\u2019t be copied to \u201c%@\u201d.",
                                             {source, destination.parent_path()}),
                       error);
    }
    return std::nullopt;
}

std::optional<FileError> FileManager::replaceItem(const fs::path& original, const fs::path& newItem,
                                                  const std::string& backupItemName) {
    std::error_code error;
    if (!fs::exists(newItem, error)) {
        return missing(newItem);
    }
    if (holdsNoFile(original)) {
        return FileError{notReplaced(original), LocalizedSystem("The item is not a file.")};
    }
    if (!fs::exists(fs::symlink_status(original, error))) {
        fs::rename(newItem, original, error);
        return replacementFailure(original, error);
    }
    const auto backupFolder = makeBackupFolder(original, error);
    if (!backupFolder) {
        return replacementFailure(original, error);
    }
    const fs::path backup = *backupFolder / backupItemName;
    std::error_code ignored;
    fs::rename(original, backup, error);
    if (!error) {
        fs::rename(newItem, original, error);
        if (error) {
            fs::rename(backup, original, ignored);
        } else {
            fs::remove(backup, ignored);
        }
    }
    fs::remove(*backupFolder, ignored);
    return replacementFailure(original, error);
}

void FileManager::recoverInterruptedReplacement(const fs::path& original, const std::string& backupItemName) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(original, error))) {
        return;
    }
    for (const auto& entry : fs::directory_iterator(original.parent_path(), error)) {
        const auto temporary = FileContents::temporaryNamed(entry.path().filename().string());
        const fs::path kept = entry.path() / backupItemName;
        if (temporary && temporary->target == original.filename() && isBackupFolderMark(temporary->mark) &&
            fs::is_directory(entry.symlink_status(error)) &&
            fs::is_regular_file(fs::symlink_status(kept, error))) {
            fs::rename(kept, original, error);
            return;
        }
    }
}

bool FileManager::isBackupFolderMark(const std::string& mark) {
    if (!mark.starts_with(kBackupMark) || mark.size() == kBackupMark.size()) {
        return false;
    }
    return std::all_of(mark.begin() + static_cast<std::ptrdiff_t>(kBackupMark.size()), mark.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::optional<FileError> FileManager::removeItem(const fs::path& item) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(item, error))) {
        return missing(item);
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

}  // namespace platform
