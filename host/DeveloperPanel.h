#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "host/OutboxMessage.h"
#include "host/PanelAction.h"

namespace platform {
class Application;
}

// The developer panel beside the page's screen: the companion watch's switches and timers, the
// mail account and the messages sent, the store requests and the addresses the application
// opened, the health store, the notifications and the device's outputs; and the changes a person
// or a test makes there. Call on the main thread.
class DeveloperPanel {
public:
    explicit DeveloperPanel(platform::Application& application) : application_(application) {}

    // {"now", "watch", "mail", "store", "openedURLs", "health", "notifications", "device"}; dates
    // are seconds since 1970 on the program's clock, which "now" tells.
    nlohmann::json state();
    void perform(const PanelAction& action);

private:
    static nlohmann::json watchState();
    nlohmann::json mailState();
    static nlohmann::json storeState();
    static void switchWatch(WatchSwitch which, bool on);
    static void commandWatchTimer(WatchTimerCommand command, std::int64_t breakSeconds);

    platform::Application& application_;
    // Sent messages never change, so each file is read once.
    std::map<std::filesystem::path, OutboxMessage> outbox_;
};
