#pragma once

#include <optional>
#include <string>

namespace platform {

// What a notification shows and plays. soundName names a bundled sound ("beepbeep3.m4a") or
// "default" for the system's sound; none plays nothing.
struct NotificationContent {
    static constexpr const char* defaultSound = "default";

    std::string title;
    std::string body;
    std::optional<std::string> soundName;
    std::string categoryIdentifier;
};

}  // namespace platform
