#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "host/SharingAndStorageAction.h"

enum class WatchSwitch { Paired, Installed, Reachable };
enum class WatchTimerCommand { StartWorkout, StopWorkout, StartBreak, StopBreak };

// One change made on the developer panel: switches of the companion watch, one of the watch's
// timers, or whether the mail account can send.
struct PanelAction {
    static constexpr std::int64_t maximumBreakSeconds = 24 * 60 * 60;

    std::vector<std::pair<WatchSwitch, bool>> watchSwitches;
    std::optional<WatchTimerCommand> watchTimer;
    // The length of the rest a started break timer counts down.
    std::int64_t breakSeconds = 0;
    std::optional<bool> canSendMail;
    // The cloud drive or the store's product sheet.
    std::optional<SharingAndStorageAction> sharingAndStorage;

    // Reads {"watch": {"paired"|"installed"|"reachable": bool, ...}},
    // {"watchTimer": "startWorkout"|"stopWorkout"|"startBreak"|"stopBreak", "seconds": N} or
    // {"mail": {"canSendMail": bool}}, or what SharingAndStorageAction reads; throws
    // EventRejected for anything else.
    static PanelAction fromJson(const nlohmann::json& body);
};
