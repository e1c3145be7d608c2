#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/foundation/FileError.h"

namespace platform {

enum class CloudDownloadStatus { Current, NotDownloaded };

// The user's cloud document container: a folder (--cloud-dir; default "CloudDrive" in the data
// directory) with the account's state around it: whether cloud documents are available, whether
// a user is signed in, and each item's download status. The state is settable (the panel,
// tests) and kept in Library/CloudDrive.plist of the data directory. A download started while the
// network is reachable (Reachability) completes at once; while it is not, the item stays not
// downloaded and a later start completes it. Call on one thread at a time.
class CloudDrive {
public:
    static CloudDrive& defaultDrive();

    // The folder of the default container; empty: the default.
    static void setContainerDirectory(const std::filesystem::path& directory);
    static std::filesystem::path containerDirectory();

    bool isAvailable() const;
    void setAvailable(bool available);
    bool isSignedIn() const;
    void setSignedIn(bool signedIn);

    // The default container's folder, created on first use; none while signed out or while
    // cloud documents are off.
    std::optional<std::filesystem::path> URLForUbiquityContainerIdentifier() const;

    // Resource values: nullopt when they cannot be read (no such item). An item is a cloud item
    // when it lies in the container.
    std::optional<bool> isUbiquitousItem(const std::filesystem::path& item) const;
    std::optional<bool> isDownloaded(const std::filesystem::path& item) const;
    // Statuses set apart from Current, by the item's path in the container.
    std::map<std::string, CloudDownloadStatus> downloadStatuses() const;
    // name: the item's path in the container ("database.sql").
    void setDownloadStatus(const std::string& name, CloudDownloadStatus status);
    // Fails for an item that is not in the container or does not exist, and while signed out.
    std::optional<FileError> startDownloadingUbiquitousItem(const std::filesystem::path& item);
    // How many downloads were started, all items together.
    int downloadsStarted() const;

private:
    CloudDrive() = default;
    std::optional<std::string> nameInContainer(const std::filesystem::path& item) const;
};

}  // namespace platform
