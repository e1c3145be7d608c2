#pragma once

#include <string>

#include "platform/services/NotificationContent.h"
#include "platform/services/NotificationTrigger.h"

namespace platform {

// A notification to deliver: its identifier (a new request with the same one replaces it), its
// content and its trigger.
struct NotificationRequest {
    std::string identifier;
    NotificationContent content;
    NotificationTrigger trigger;
};

}  // namespace platform
