#pragma once

#include <functional>
#include <nlohmann/json.hpp>

// The user notifications' face on the developer panel: the authorisation and a request waiting
// for its answer, the categories, the pending and the delivered notifications; and the changes
// made there, with a test notification to try the banners by hand.
class NotificationsPanel {
public:
    static constexpr const char* testIdentifier = "developerPanelTest";
    static constexpr double longestTestDelay = 3600;

    // {"authorization", "requestWaiting", "categories": [{"identifier", "actions"}],
    // "pending": [{"identifier", "title", "body", "sound", "category", "fireDate", "repeats"}],
    // "delivered": [{"identifier", "title", "body", "sound", "date"}]}
    static nlohmann::json state();
    // Reads one of {"authorization": "authorized"|"denied"|"notDetermined"}, {"answer": bool}
    // or {"test": {"seconds": N}} and answers the change to make on the main loop; throws
    // EventRejected for anything else.
    static std::function<void()> change(const nlohmann::json& body);
};
