#pragma once

#include <string>
#include <vector>

#include "platform/services/NotificationAction.h"

namespace platform {

// A kind of notification and the actions it offers.
struct NotificationCategory {
    std::string identifier;
    std::vector<NotificationAction> actions;
};

}  // namespace platform
