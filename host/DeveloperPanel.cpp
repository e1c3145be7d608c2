/*
 * Gathers the developer panel's JSON from the watch session, the mail composer and outbox, the
 * store review records, the application's opened addresses and the other panels. It applies a
 * panel action by calling the matching platform setters. state() builds the watch, mail and store
 * parts itself and merges the sharing-and-storage members at the top level. Health, notifications
 * and device go under their own keys. mailState is the only part that keeps something between
 * calls: a cache of parsed outbox files.
 */
#include "host/DeveloperPanel.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "host/DevicePanel.h"
#include "host/HealthPanel.h"
#include "host/NotificationsPanel.h"
#include "host/SharingAndStoragePanel.h"
#include "platform/foundation/Clock.h"
#include "platform/services/MailComposer.h"
#include "platform/services/MailOutbox.h"
#include "platform/services/StoreReview.h"
#include "platform/services/WatchPeer.h"
#include "platform/services/WatchSession.h"
#include "platform/ui/Application.h"

namespace {

using nlohmann::json;

// An absent date becomes JSON null rather than 0.
json dateOrNull(const std::optional<platform::Date>& date) {
    return date ? json(date->secondsSince1970) : json(nullptr);
}

// Any value not named above falls through to "notActivated", the same as NotActivated.
const char* activationStateName(platform::WatchSessionActivationState state) {
    switch (state) {
        case platform::WatchSessionActivationState::Activated:
            return "activated";
        case platform::WatchSessionActivationState::Inactive:
            return "inactive";
        case platform::WatchSessionActivationState::NotActivated:
            break;
    }
    return "notActivated";
}

platform::WatchPeer& peer() {
    return platform::WatchSession::defaultSession().peer();
}

}  // namespace

json DeveloperPanel::state() {
    json panel = {{"now", platform::Clock::now().secondsSince1970},
                  {"watch", watchState()},
                  {"mail", mailState()},
                  {"store", storeState()},
                  {"openedURLs", application_.openedURLs()}};
    // update merges the sharing-and-storage members into the top level and overwrites any key of
    // the same name set above. The three keys assigned after it are written last, so they win over
    // anything it added.
    panel.update(SharingAndStoragePanel::state());
    panel["health"] = HealthPanel::state();
    panel["notifications"] = NotificationsPanel::state();
    panel["device"] = DevicePanel::state();
    return panel;
}

// Steps run in a fixed order: watch switches, the timer command, the mail flag, sharing and
// storage, and last the service change callback. Fields the action leaves empty are skipped.
void DeveloperPanel::perform(const PanelAction& action) {
    for (const auto& [which, on] : action.watchSwitches) {
        switchWatch(which, on);
    }
    if (action.watchTimer) {
        commandWatchTimer(*action.watchTimer, action.breakSeconds);
    }
    if (action.canSendMail) {
        platform::MailComposer::setCanSendMail(*action.canSendMail);
    }
    if (action.sharingAndStorage) {
        SharingAndStoragePanel::perform(*action.sharingAndStorage);
    }
    if (action.serviceChange) {
        action.serviceChange();
    }
}

json DeveloperPanel::watchState() {
    auto& session = platform::WatchSession::defaultSession();
    const platform::WatchPeerState watch = session.peer().state();
    return {{"supported", platform::WatchSession::isSupported()},
            {"activationState", activationStateName(session.activationState())},
            {"paired", watch.paired},
            {"installed", watch.watchAppInstalled},
            {"reachable", watch.reachable},
            {"asleep", watch.asleep},
            {"failsLiveMessages", watch.failsLiveMessages},
            {"workoutTimer",
             {{"running", watch.workoutTimerRunning},
              {"startDate", dateOrNull(watch.workoutTimerStartDate)},
              {"savedDate", dateOrNull(watch.workoutTimerSavedDate)}}},
            {"breakTimer",
             {{"running", watch.breakTimerRunning},
              {"startDate", dateOrNull(watch.breakTimerStartDate)},
              {"seconds", watch.breakTimerSeconds}}},
            {"statementsApplied", watch.statementsApplied},
            {"statementsRefused", watch.statementsRefused},
            {"databasesReceived", watch.databasesReceived},
            {"picturesReceived", watch.picturesReceived}};
}

// Lists the outbox folder afresh on each call and parses only files not already cached. A file
// that fails to read is skipped and not cached, so it is tried again next call.
json DeveloperPanel::mailState() {
    std::map<std::filesystem::path, OutboxMessage> current;
    json outbox = json::array();
    for (const auto& file : platform::MailOutbox::messages(platform::MailOutbox::outboxFolder())) {
        auto known = outbox_.find(file);
        if (known == outbox_.end()) {
            const auto read = OutboxMessage::read(file);
            if (!read) {
                continue;
            }
            known = outbox_.emplace(file, *read).first;
        }
        outbox.push_back(known->second.toJson());
        current.insert(*known);
    }
    // Replacing the cache with current drops entries for files no longer in the folder.
    outbox_ = std::move(current);
    return {{"canSendMail", platform::MailComposer::canSendMail()},
            {"account", platform::MailComposer::accountAddress()},
            {"outbox", std::move(outbox)}};
}

// A record of any kind other than ReviewRequested is reported as "storePageOpened".
json DeveloperPanel::storeState() {
    json records = json::array();
    for (const auto& record : platform::StoreReview::records()) {
        const bool review = record.kind == platform::StoreReviewRecord::Kind::ReviewRequested;
        records.push_back({{"kind", review ? "reviewRequested" : "storePageOpened"},
                           {"address", record.address},
                           {"date", record.date.secondsSince1970}});
    }
    return records;
}

// Each switch goes to the default session's peer. A value outside the three cases does nothing.
void DeveloperPanel::switchWatch(WatchSwitch which, bool on) {
    switch (which) {
        case WatchSwitch::Paired:
            peer().setPaired(on);
            break;
        case WatchSwitch::Installed:
            peer().setWatchAppInstalled(on);
            break;
        case WatchSwitch::Reachable:
            peer().setReachable(on);
            break;
    }
}

// breakSeconds is used only by StartBreak; the other commands ignore it.
void DeveloperPanel::commandWatchTimer(WatchTimerCommand command, std::int64_t breakSeconds) {
    switch (command) {
        case WatchTimerCommand::StartWorkout:
            peer().startWorkoutTimer();
            break;
        case WatchTimerCommand::StopWorkout:
            peer().stopWorkoutTimer();
            break;
        case WatchTimerCommand::StartBreak:
            peer().startBreakTimer(breakSeconds);
            break;
        case WatchTimerCommand::StopBreak:
            peer().stopBreakTimer();
            break;
    }
}
