#pragma once

#include <functional>
#include <nlohmann/json.hpp>

// The health store's face on the developer panel: availability, each type's authorisation, the
// requests that wait for an answer, the samples and workouts kept; and the changes made there.
class HealthPanel {
public:
    // The source of what the panel adds, as another application on the device would.
    static constexpr const char* panelSource = "org.kelvaro.developer-panel";
    static constexpr std::size_t listedObjects = 50;

    // {"available", "authorization": [{"type", "name", "status"}], "requests": [{"number",
    // "share", "read"}], "samples": [...], "workouts": [...]}; lists newest first, dates in
    // seconds since 1970.
    static nlohmann::json state();
    // Reads one of {"available": bool}, {"authorization": {"<type>": "authorized"|"denied"|
    // "notDetermined"}}, {"answer": bool}, {"addSample": {"type", "value", "unit", "date"?}},
    // {"addWorkout": {"activity", "minutes", "distanceKm", "energyKcal", "indoor", "end"?}} and
    // answers the change to make on the main loop; throws EventRejected for anything else.
    static std::function<void()> change(const nlohmann::json& body);
};
