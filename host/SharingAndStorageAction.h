#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// A change of the cloud drive or of the store's product sheet made on the developer panel.
struct SharingAndStorageAction {
    struct DownloadStatus {
        // The item's path in the cloud container ("database.sql").
        std::string item;
        bool downloaded = true;
    };

    std::optional<bool> cloudAvailable;
    std::optional<bool> cloudSignedIn;
    std::optional<bool> networkReachable;
    std::optional<DownloadStatus> downloadStatus;
    std::optional<bool> storeLoadsFail;

    // The body names of the changes this action reads.
    static bool names(const std::string& kind) { return kind == "cloud" || kind == "storeSheet"; }
    // Reads {"cloud": {"available"|"signedIn"|"reachable": bool, "downloadStatus": {"item": text,
    // "downloaded": bool}}} or {"storeSheet": {"loadsFail": bool}}; throws EventRejected for
    // anything else.
    static SharingAndStorageAction fromJson(const std::string& kind, const nlohmann::json& change);
};
