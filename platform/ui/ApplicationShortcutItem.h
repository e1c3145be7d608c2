/*
 * Holds one home-screen quick action's type, titles, icon and extra data. Two items are equal only
 * when all five fields are equal.
 */
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

// A home-screen quick action.
struct ApplicationShortcutItem {
    std::string type;
    std::string localizedTitle;
    std::optional<std::string> localizedSubtitle;
    std::optional<std::string> iconName;
    Dictionary userInfo;

    bool operator==(const ApplicationShortcutItem&) const = default;
};

}  // namespace platform
