#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>

// The device's face on the developer panel: whether the application is active or in the
// background, its background tasks, and the sounds, vibrations, haptics, speech and banners it
// gave (the page plays them; the panel lists them); and the changes made there.
class DevicePanel {
public:
    static constexpr std::size_t listedOutputs = 40;

    // {"applicationState": "active"|"inactive"|"background", "backgroundTasks": [{"identifier",
    // "begun", "expired"}], "unbalancedEnds", "outputs": [newest first]}
    static nlohmann::json state();
    // Reads {"application": "background"|"active"} or {"expireBackgroundTasks": true} and answers
    // the change to make on the main loop; throws EventRejected for anything else.
    static std::function<void()> change(const nlohmann::json& body);
    // {"last": N, "outputs": [{"sequence", "kind", "date", "details"}]}: the outputs after N.
    static nlohmann::json outputsSince(std::uint64_t sequence);
};
