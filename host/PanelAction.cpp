/*
 * Reads the developer panel's change requests into a PanelAction. kindOf checks that the body
 * names exactly one known kind, with "seconds" allowed beside it. fromJson then fills the one
 * matching field, using the readers here, SharingAndStorageAction, or a service panel's change
 * function through serviceSections. Every refusal is an EventRejected carrying a message for the
 * panel.
 */
#include "host/PanelAction.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "host/DevicePanel.h"
#include "host/EventRejected.h"
#include "host/HealthPanel.h"
#include "host/NotificationsPanel.h"
#include "host/PanelJson.h"

namespace {

using nlohmann::json;

// Keys are the names the panel sends; the maps turn them into enums, and any name not listed is
// refused.
const std::map<std::string, WatchSwitch> watchSwitchNames = {
    {"paired", WatchSwitch::Paired},
    {"installed", WatchSwitch::Installed},
    {"reachable", WatchSwitch::Reachable},
};

const std::map<std::string, WatchTimerCommand> watchTimerNames = {
    {"startWorkout", WatchTimerCommand::StartWorkout},
    {"stopWorkout", WatchTimerCommand::StopWorkout},
    {"startBreak", WatchTimerCommand::StartBreak},
    {"stopBreak", WatchTimerCommand::StopBreak},
};

// Each service's change reads its own member of the body and returns a closure to run later, which
// fromJson stores as serviceChange.
const std::map<std::string, std::function<std::function<void()>(const json&)>> serviceSections = {
    {"health", HealthPanel::change},
    {"notifications", NotificationsPanel::change},
    {"device", DevicePanel::change},
};

constexpr const char* kKindsRefusal =
    R"(the body must name one of "watch", "watchTimer", "mail", "cloud", "storeSheet", "health", "notifications" and "device")";

std::vector<std::pair<WatchSwitch, bool>> readWatchSwitches(const json& body) {
    std::vector<std::pair<WatchSwitch, bool>> switches;
    for (const auto& [name, value] : PanelJson::nonEmptyObject(body, "watch").items()) {
        const auto found = watchSwitchNames.find(name);
        if (found == watchSwitchNames.end()) {
            throw EventRejected("the watch has no switch \"" + name + "\"");
        }
        // Every named switch is read, so one body can set several switches at once.
        switches.emplace_back(found->second, PanelJson::boolean(value, name));
    }
    return switches;
}

WatchTimerCommand readWatchTimer(const json& body) {
    const json& command = body.at("watchTimer");
    // A command that is not a string gets the same refusal as an unknown name.
    const auto found =
        command.is_string() ? watchTimerNames.find(command.get<std::string>()) : watchTimerNames.end();
    if (found == watchTimerNames.end()) {
        throw EventRejected(
            R"("watchTimer" must be "startWorkout", "stopWorkout", "startBreak" or "stopBreak")");
    }
    return found->second;
}

std::int64_t readBreakSeconds(const json& body) {
    const auto seconds = body.find("seconds");
    // Only JSON integers count, so 30.0 or "30" is refused, as is any value outside 1 to
    // maximumBreakSeconds.
    if (seconds == body.end() || !seconds->is_number_integer() || seconds->get<std::int64_t>() < 1 ||
        seconds->get<std::int64_t>() > PanelAction::maximumBreakSeconds) {
        throw EventRejected("\"seconds\" must be a whole number from 1 to " +
                            std::to_string(PanelAction::maximumBreakSeconds));
    }
    return seconds->get<std::int64_t>();
}

bool readCanSendMail(const json& body) {
    const json& mail = PanelJson::nonEmptyObject(body, "mail");
    // "mail" must hold canSendMail alone; any other member is refused.
    if (mail.size() != 1 || !mail.contains("canSendMail")) {
        throw EventRejected(R"("mail" takes only "canSendMail")");
    }
    return PanelJson::boolean(mail["canSendMail"], "canSendMail");
}

// The one kind of change the body names.
std::string kindOf(const json& body) {
    std::string kind;
    for (const auto& [name, value] : body.items()) {
        // "seconds" is skipped here so that it can accompany watchTimer. It is read only for
        // StartBreak and ignored with every other kind.
        if (name == "seconds") {
            continue;
        }
        const bool known = name == "watch" || name == "watchTimer" || name == "mail" ||
                           SharingAndStorageAction::names(name) || serviceSections.contains(name);
        // A second known kind or any unknown member gets the same refusal, which lists every kind.
        if (!known || !kind.empty()) {
            throw EventRejected(kKindsRefusal);
        }
        kind = name;
    }
    if (kind.empty()) {
        throw EventRejected(kKindsRefusal);
    }
    return kind;
}

}  // namespace

PanelAction PanelAction::fromJson(const json& body) {
    PanelAction action;
    const std::string kind = kindOf(body);
    if (kind == "watch") {
        action.watchSwitches = readWatchSwitches(body);
    } else if (kind == "watchTimer") {
        action.watchTimer = readWatchTimer(body);
        if (action.watchTimer == WatchTimerCommand::StartBreak) {
            action.breakSeconds = readBreakSeconds(body);
        }
    } else if (SharingAndStorageAction::names(kind)) {
        action.sharingAndStorage = SharingAndStorageAction::fromJson(kind, body.at(kind));
    } else if (kind == "mail") {
        action.canSendMail = readCanSendMail(body);
    } else {
        // at cannot fail here, because once the other kinds are ruled out, kindOf has admitted
        // only names found in serviceSections.
        action.serviceChange = serviceSections.at(kind)(body[kind]);
    }
    return action;
}
