/*
 * Models a cloud document container as a local folder plus a state dictionary kept in a service
 * state file named "CloudDrive". Availability and sign-in are boolean flags in that file, items
 * not downloaded sit in one nested dictionary keyed by their path in the container, and a counter
 * records started downloads. Every query re-reads the file, and every change reads, modifies and
 * writes it whole without a lock, which is why calls must come from one thread at a time. Only the
 * chosen folder is guarded by a mutex.
 */
#include "platform/services/CloudDrive.h"

#include <mutex>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/LinkChain.h"
#include "platform/services/Reachability.h"
#include "platform/services/ServiceStateFile.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAvailable = "available";
constexpr const char* kSignedIn = "signedIn";
constexpr const char* kNotDownloaded = "notDownloaded";
constexpr const char* kDownloadsStarted = "downloadsStarted";

std::mutex& directoryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<fs::path>& chosenDirectory() {
    static std::optional<fs::path> directory;
    return directory;
}

const ServiceStateFile& stateFile() {
    static const ServiceStateFile file("CloudDrive");
    return file;
}

Dictionary readState() {
    return stateFile().read();
}

void writeState(const Dictionary& state) {
    stateFile().write(state);
}

// A missing key and a value that is not a dictionary both give an empty dictionary, so every item
// then counts as downloaded.
Dictionary notDownloadedItems(const Dictionary& state) {
    const auto found = state.find(kNotDownloaded);
    const auto* items = found == state.end() ? nullptr : found->second.asDictionary();
    return items ? *items : Dictionary{};
}

}  // namespace

CloudDrive& CloudDrive::defaultDrive() {
    static CloudDrive drive;
    return drive;
}

void CloudDrive::setContainerDirectory(const fs::path& directory) {
    std::lock_guard lock(directoryMutex());
    // An empty path clears the choice, so containerDirectory falls back to the default.
    chosenDirectory() = directory.empty() ? std::nullopt : std::optional(directory);
}

fs::path CloudDrive::containerDirectory() {
    {
        std::lock_guard lock(directoryMutex());
        if (chosenDirectory()) {
            return *chosenDirectory();
        }
    }
    return FileLocations::dataDirectoryName() / "CloudDrive";
}

bool CloudDrive::isAvailable() const {
    return stateFile().flag(kAvailable);
}

void CloudDrive::setAvailable(bool available) {
    stateFile().setFlag(kAvailable, available);
}

bool CloudDrive::isSignedIn() const {
    return stateFile().flag(kSignedIn);
}

void CloudDrive::setSignedIn(bool signedIn) {
    stateFile().setFlag(kSignedIn, signedIn);
}

// Returns nothing while cloud documents are off or the user is signed out. Otherwise it creates
// the folder on each call and returns nothing if that fails.
std::optional<fs::path> CloudDrive::URLForUbiquityContainerIdentifier() const {
    if (!isAvailable() || !isSignedIn()) {
        return std::nullopt;
    }
    const fs::path folder = containerDirectory();
    std::error_code error;
    fs::create_directories(folder, error);
    return error ? std::nullopt : std::optional(folder);
}

// Gives nullopt when the item does not exist, an empty string when it lies outside the container
// or either real name can't be resolved, and otherwise its path relative to the container with
// forward slashes. Both paths pass through LinkChain::realName before they are compared. Example:
// container /d/CloudDrive and item /d/CloudDrive/docs/a.sql give "docs/a.sql", while /d/other
// gives "../other" and so "".
std::optional<std::string> CloudDrive::nameInContainer(const fs::path& item) const {
    std::error_code error;
    if (!fs::exists(item, error)) {
        return std::nullopt;
    }
    const auto container = LinkChain::realName(containerDirectory());
    const auto file = LinkChain::realName(item);
    const fs::path relative = container && file ? file->lexically_relative(*container) : fs::path();
    if (relative.empty() || *relative.begin() == "..") {
        return std::string();
    }
    return relative.generic_string();
}

std::optional<bool> CloudDrive::isUbiquitousItem(const fs::path& item) const {
    const auto name = nameInContainer(item);
    return name ? std::optional(!name->empty()) : std::nullopt;
}

std::optional<bool> CloudDrive::isDownloaded(const fs::path& item) const {
    const auto name = nameInContainer(item);
    if (!name) {
        return std::nullopt;
    }
    // An item outside the container counts as downloaded; one inside is downloaded unless its name
    // is listed as not downloaded.
    return name->empty() || !notDownloadedItems(readState()).contains(*name);
}

std::map<std::string, CloudDownloadStatus> CloudDrive::downloadStatuses() const {
    std::map<std::string, CloudDownloadStatus> statuses;
    // Only not-downloaded items are stored, so every entry maps to NotDownloaded and Current items
    // are absent.
    for (const auto& [name, value] : notDownloadedItems(readState())) {
        statuses[name] = CloudDownloadStatus::NotDownloaded;
    }
    return statuses;
}

void CloudDrive::setDownloadStatus(const std::string& name, CloudDownloadStatus status) {
    Dictionary state = readState();
    Dictionary items = notDownloadedItems(state);
    // Current is stored by removing the name, so the stored dictionary holds only the items that
    // are not downloaded.
    if (status == CloudDownloadStatus::NotDownloaded) {
        items[name] = true;
    } else {
        items.erase(name);
    }
    state[kNotDownloaded] = items;
    writeState(state);
}

std::optional<FileError> CloudDrive::startDownloadingUbiquitousItem(const fs::path& item) {
    const auto name = nameInContainer(item);
    // Fails for a missing item, an item outside the container, or while signed out; the reason
    // text tells apart only whether the item exists.
    if (!name || name->empty() || !isSignedIn()) {
        return FileError{
            FileError::describing("The file \u201c%@\u201d couldn\u2019t be downloaded.", {item}),
            LocalizedSystem(name ? "The item is not in the cloud container."
                                 : "The file doesn\u2019t exist.")};
    }
    Dictionary state = readState();
    const auto started = state.find(kDownloadsStarted);
    // The counter rises for every accepted start, reachable or not, so a start made offline and
    // repeated later counts twice.
    state[kDownloadsStarted] = (started == state.end() ? 0 : started->second.integerValue()) + 1;
    writeState(state);
    // While offline the item keeps its status; a later start made while reachable marks it
    // current.
    if (Reachability::isReachable()) {
        setDownloadStatus(*name, CloudDownloadStatus::Current);
    }
    return std::nullopt;
}

int CloudDrive::downloadsStarted() const {
    const Dictionary state = readState();
    const auto started = state.find(kDownloadsStarted);
    return started == state.end() ? 0 : static_cast<int>(started->second.integerValue());
}

}  // namespace platform
