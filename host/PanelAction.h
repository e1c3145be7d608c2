#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "host/SharingAndStorageAction.h"

enum class WatchSwitch { Paired, Installed, Reachable };
enum class WatchTimerCommand { StartWorkout, StopWorkout, StartBreak, StopBreak };

// One change made on the developer panel: switches of the companion watch, one of the watch's
// timers, whether the mail account can send, or a change of a service's own section (health
// store, notifications, device).
struct PanelAction {
    static constexpr std::int64_t maximumBreakSeconds = 24 * 60 * 60;

    std::vector<std::pair<WatchSwitch, bool>> watchSwitches;
    std::optional<WatchTimerCommand> watchTimer;
    // The length of the rest a started break timer counts down.
    std::int64_t breakSeconds = 0;
    std::optional<bool> canSendMail;
    // The cloud drive or the store's product sheet.
    std::optional<SharingAndStorageAction> sharingAndStorage;
    // The change of a service's section, made on the main loop.
    std::function<void()> serviceChange;

    // Reads {"watch": {"paired"|"installed"|"reachable": bool, ...}},
    // {"watchTimer": "startWorkout"|"stopWorkout"|"startBreak"|"stopBreak", "seconds": N} or
    // {"mail": {"canSendMail": bool}}, what SharingAndStorageAction reads, or {"health": ...},
    // {"notifications": ...} or {"device": ...} (see HealthPanel, NotificationsPanel and
    // DevicePanel); throws EventRejected for anything else.
    static PanelAction fromJson(const nlohmann::json& body);
};
