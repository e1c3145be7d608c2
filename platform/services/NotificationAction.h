#pragma once

#include <string>

namespace platform {

// A button that the notifications of a category offer.
struct NotificationAction {
    std::string identifier;
    std::string title;
    bool foreground = false;
    bool destructive = false;
    bool authenticationRequired = false;
};

}  // namespace platform
