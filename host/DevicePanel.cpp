/*
 * Serves the device section of the developer panel. state() reads the application state, the open
 * background tasks, the orientation sensor and the recent device outputs. outputsSince() returns
 * the outputs after a sequence number. change() validates a one-member JSON body and returns a
 * closure that applies the change later. All checks run inside change(), so a rejected body throws
 * EventRejected before anything is queued, and the closure captures only plain values.
 */
#include "host/DevicePanel.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "host/EventRejected.h"
#include "host/PanelJson.h"
#include "platform/services/BackgroundTasks.h"
#include "platform/services/DeviceOutputs.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeviceOrientationSensor.h"

namespace {

using nlohmann::json;

const char* stateName(platform::ApplicationState state) {
    switch (state) {
        case platform::ApplicationState::Active:
            return "active";
        case platform::ApplicationState::Background:
            return "background";
        case platform::ApplicationState::Inactive:
            break;
    }
    return "inactive";
}

json outputJson(const platform::DeviceOutput& output) {
    return {{"sequence", output.sequence},
            {"kind", output.kind},
            {"date", output.date.secondsSince1970},
            {"details", output.details}};
}

// The physical orientations a person can turn the device to, by their names on the panel.
const std::vector<std::pair<std::string, platform::DeviceOrientation>>& orientations() {
    // Built once, on the first call. change() builds its name list from this table in the same
    // order, so the index that choiceIndex answers selects the matching entry here.
    static const std::vector<std::pair<std::string, platform::DeviceOrientation>> names = {
        {"portrait", platform::DeviceOrientation::Portrait},
        {"portraitUpsideDown", platform::DeviceOrientation::PortraitUpsideDown},
        {"landscapeLeft", platform::DeviceOrientation::LandscapeLeft},
        {"landscapeRight", platform::DeviceOrientation::LandscapeRight},
        {"faceUp", platform::DeviceOrientation::FaceUp},
        {"faceDown", platform::DeviceOrientation::FaceDown}};
    return names;
}

// A linear search; an orientation missing from the table is reported as "unknown".
std::string orientationName(platform::DeviceOrientation orientation) {
    for (const auto& [name, value] : orientations()) {
        if (value == orientation) {
            return name;
        }
    }
    return "unknown";
}

}  // namespace

json DevicePanel::state() {
    json tasks = json::array();
    for (const auto& task : platform::BackgroundTasks::openTasks()) {
        tasks.push_back({{"identifier", task.identifier},
                         {"begun", task.begun.secondsSince1970},
                         {"expired", task.expired}});
    }
    json outputs = json::array();
    // Walking the record backwards lists it newest first and stops at listedOutputs, so of 100
    // recorded outputs only the last 40 appear.
    const auto recorded = platform::DeviceOutputs::since(0);
    for (auto output = recorded.rbegin(); output != recorded.rend() && outputs.size() < listedOutputs;
         ++output) {
        outputs.push_back(outputJson(*output));
    }
    return {{"applicationState", stateName(platform::Application::shared().applicationState())},
            {"backgroundTasks", tasks},
            {"unbalancedEnds", platform::BackgroundTasks::unbalancedEnds()},
            {"orientation", orientationName(platform::DeviceOrientationSensor::orientation())},
            {"outputs", outputs}};
}

std::function<void()> DevicePanel::change(const json& body) {
    const std::string kind =
        PanelJson::onlyMember(body, "device", {"application", "expireBackgroundTasks", "orientation"});
    if (kind == "orientation") {
        std::vector<std::string> names;
        for (const auto& [name, value] : orientations()) {
            names.push_back(name);
        }
        const auto orientation = orientations()[PanelJson::choiceIndex(body[kind], kind, names)].second;
        return [orientation] { platform::DeviceOrientationSensor::setOrientation(orientation); };
    }
    if (kind == "application") {
        // choice accepts only these two names, so anything other than "background" here is
        // "active".
        const bool background = PanelJson::choice(body[kind], kind, {"background", "active"}) == "background";
        return [background] {
            auto& application = platform::Application::shared();
            background ? application.enterBackground() : application.enterForeground();
        };
    }
    // Only expireBackgroundTasks is left here. A false value is refused rather than treated as
    // doing nothing.
    if (!PanelJson::boolean(body[kind], kind)) {
        throw EventRejected("\"expireBackgroundTasks\" must be true");
    }
    return [] { platform::BackgroundTasks::expireAll(); };
}

// "last" comes from a separate call after the list is read, so it may be newer than the last
// output listed.
json DevicePanel::outputsSince(std::uint64_t sequence) {
    json outputs = json::array();
    for (const auto& output : platform::DeviceOutputs::since(sequence)) {
        outputs.push_back(outputJson(output));
    }
    return {{"last", platform::DeviceOutputs::lastSequence()}, {"outputs", outputs}};
}
