#include "host/DevicePanel.h"

#include <algorithm>

#include "host/EventRejected.h"
#include "host/PanelJson.h"
#include "platform/services/BackgroundTasks.h"
#include "platform/services/DeviceOutputs.h"
#include "platform/ui/Application.h"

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

}  // namespace

json DevicePanel::state() {
    json tasks = json::array();
    for (const auto& task : platform::BackgroundTasks::openTasks()) {
        tasks.push_back({{"identifier", task.identifier},
                         {"begun", task.begun.secondsSince1970},
                         {"expired", task.expired}});
    }
    json outputs = json::array();
    const auto recorded = platform::DeviceOutputs::since(0);
    for (auto output = recorded.rbegin(); output != recorded.rend() && outputs.size() < listedOutputs;
         ++output) {
        outputs.push_back(outputJson(*output));
    }
    return {{"applicationState", stateName(platform::Application::shared().applicationState())},
            {"backgroundTasks", tasks},
            {"unbalancedEnds", platform::BackgroundTasks::unbalancedEnds()},
            {"outputs", outputs}};
}

std::function<void()> DevicePanel::change(const json& body) {
    const std::string kind = PanelJson::onlyMember(body, "device", {"application", "expireBackgroundTasks"});
    if (kind == "application") {
        const bool background = PanelJson::choice(body[kind], kind, {"background", "active"}) == "background";
        return [background] {
            auto& application = platform::Application::shared();
            background ? application.enterBackground() : application.enterForeground();
        };
    }
    if (!PanelJson::boolean(body[kind], kind)) {
        throw EventRejected("\"expireBackgroundTasks\" must be true");
    }
    return [] { platform::BackgroundTasks::expireAll(); };
}

json DevicePanel::outputsSince(std::uint64_t sequence) {
    json outputs = json::array();
    for (const auto& output : platform::DeviceOutputs::since(sequence)) {
        outputs.push_back(outputJson(output));
    }
    return {{"last", platform::DeviceOutputs::lastSequence()}, {"outputs", outputs}};
}
