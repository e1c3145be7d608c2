/*
 * Turns one change body from the developer panel into a SharingAndStorageAction, setting only the
 * optionals the body names and throwing EventRejected on any unknown key, wrong type, extra key or
 * item path outside the cloud container. The "cloud" kind may set several switches in one body,
 * while every other kind must hold exactly "loadsFail". Nothing is applied here; the action only
 * records what was asked.
 */
#include "host/SharingAndStorageAction.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "host/EventRejected.h"

namespace {

using nlohmann::json;

bool boolean(const json& value, const std::string& name) {
    if (!value.is_boolean()) {
        throw EventRejected("\"" + name + "\" must be true or false");
    }
    return value.get<bool>();
}

// A relative path inside the container, without "..".
std::string itemName(const json& value) {
    if (!value.is_string() || value.get<std::string>().empty()) {
        throw EventRejected(R"("item" must be the item's path in the cloud container)");
    }
    const std::filesystem::path path(value.get<std::string>());
    // Each component is checked before normalizing, so "a/../b" is refused even though normalizing
    // would leave it inside.
    for (const auto& part : path) {
        if (part == "..") {
            throw EventRejected(R"("item" must lie in the cloud container)");
        }
    }
    // An absolute path such as "/x" would name a place outside the container.
    if (path.is_absolute()) {
        throw EventRejected(R"("item" must lie in the cloud container)");
    }
    // Normalizing turns "dir/./file" into "dir/file" with forward slashes, the same form
    // cloudItems lists, so a listed name can be sent back unchanged.
    return path.lexically_normal().generic_string();
}

SharingAndStorageAction::DownloadStatus downloadStatus(const json& value) {
    // Exactly two keys: an extra key is refused rather than ignored.
    if (!value.is_object() || value.size() != 2 || !value.contains("item") || !value.contains("downloaded")) {
        throw EventRejected(R"("downloadStatus" takes "item" and "downloaded")");
    }
    return {itemName(value["item"]), boolean(value["downloaded"], "downloaded")};
}

void readCloud(const json& change, SharingAndStorageAction& action) {
    for (const auto& [name, value] : change.items()) {
        if (name == "available") {
            action.cloudAvailable = boolean(value, name);
        } else if (name == "signedIn") {
            action.cloudSignedIn = boolean(value, name);
        } else if (name == "reachable") {
            action.networkReachable = boolean(value, name);
        } else if (name == "downloadStatus") {
            action.downloadStatus = downloadStatus(value);
        } else {
            throw EventRejected("the cloud drive has no setting \"" + name + "\"");
        }
    }
}

}  // namespace

SharingAndStorageAction SharingAndStorageAction::fromJson(const std::string& kind, const json& change) {
    if (!change.is_object() || change.empty()) {
        throw EventRejected("\"" + kind + "\" must be a non-empty object");
    }
    SharingAndStorageAction action;
    if (kind == "cloud") {
        readCloud(change, action);
    } else if (change.size() == 1 && change.contains("loadsFail")) {
        action.storeLoadsFail = boolean(change["loadsFail"], "loadsFail");
    } else {
        throw EventRejected(R"("storeSheet" takes only "loadsFail")");
    }
    return action;
}
