/*
 * Maps the Mail folders under the data directory and moves .eml files in and out of them. write
 * creates the folder when needed and replaces the named file as a whole. messages lists a folder's
 * .eml files in name order.
 */
#include "platform/services/MailOutbox.h"

#include <algorithm>
#include <system_error>

#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"

namespace platform {

std::filesystem::path MailOutbox::outboxFolder() {
    return FileLocations::dataDirectory() / "Mail" / "Outbox";
}

std::filesystem::path MailOutbox::draftsFolder() {
    return FileLocations::dataDirectory() / "Mail" / "Drafts";
}

std::filesystem::path MailOutbox::write(const std::filesystem::path& folder, const std::string& name,
                                        const std::string& text) {
    // Throws filesystem_error when a folder cannot be created; folders that already exist are left
    // as they are.
    std::filesystem::create_directories(folder);
    const auto file = folder / (name + ".eml");
    std::error_code error;
    // replace reports failure through error rather than throwing. The failure is rethrown as a
    // filesystem_error naming the file, which MailComposer catches.
    if (!FileContents::replace(file, text, FileContents::Durability::Atomic, error)) {
        throw std::filesystem::filesystem_error("cannot write the message", file, error);
    }
    return file;
}

std::vector<std::filesystem::path> MailOutbox::messages(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // The error_code overload does not throw, so a missing or unreadable folder gives an empty
    // list. Only the exact lowercase ".eml" extension counts.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".eml") {
            files.push_back(entry.path());
        }
    }
    // Names begin with a UTC timestamp, so path order is the order of writing.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace platform
