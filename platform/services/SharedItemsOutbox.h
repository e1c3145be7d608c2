#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/ActivityItem.h"

namespace platform {

// One share that reached an activity: its folder under Outbox/Shared of the data directory.
struct SharedItems {
    std::filesystem::path folder;
    std::string activityType;
    // The item files in the order the items were given: "1.txt" (text), "2.png" (picture),
    // "3.url" (address).
    std::vector<std::filesystem::path> files;
};

// What the share sheet shared, kept so that it can be checked: every completed share is one
// folder "<time>-<n>" under Outbox/Shared holding "activity.txt" and one file per item. A folder
// appears whole or not at all.
class SharedItemsOutbox {
public:
    static std::filesystem::path folder();
    // The mark (platform::FileContents::temporaryFor) of a share's folder while it is filled.
    static constexpr const char* kFillingMark = "-partial";
    // Throws std::filesystem::filesystem_error when the share cannot be written.
    static SharedItems write(const std::string& activityType, const std::vector<ActivityItem>& items);
    // Every share, oldest first.
    static std::vector<SharedItems> shares();
};

}  // namespace platform
