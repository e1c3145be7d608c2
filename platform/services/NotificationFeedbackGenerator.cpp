/*
 * Records each haptic as a device output named "haptic" with the type's name and whether prepare()
 * came first, then clears the prepared flag so every haptic needs preparing anew.
 */
#include "platform/services/NotificationFeedbackGenerator.h"

#include "platform/services/DeviceOutputs.h"

namespace platform {

void NotificationFeedbackGenerator::notificationOccurred(NotificationFeedbackType type) {
    DeviceOutputs::record("haptic", {{"type", typeName(type)}, {"prepared", prepared_ ? "yes" : "no"}});
    prepared_ = false;
}

std::string NotificationFeedbackGenerator::typeName(NotificationFeedbackType type) {
    switch (type) {
        case NotificationFeedbackType::Success:
            return "success";
        case NotificationFeedbackType::Warning:
            return "warning";
        case NotificationFeedbackType::Error:
            // Error falls through to the return after the switch.
            break;
    }
    return "error";
}

}  // namespace platform
