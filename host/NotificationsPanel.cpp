/*
 * Builds the developer panel's JSON view of the user notification centre and turns panel requests
 * into deferred changes. state reads the centre's authorisation, waiting request, categories, and
 * pending and delivered requests, converting each request through requestJson. change checks the
 * body with PanelJson and returns a closure that touches the centre only when it is called later.
 */
#include "host/NotificationsPanel.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "host/PanelJson.h"
#include "platform/services/UserNotificationCenter.h"

namespace {

using nlohmann::json;
using platform::NotificationAuthorizationStatus;
using platform::UserNotificationCenter;

UserNotificationCenter& center() {
    return UserNotificationCenter::currentNotificationCenter();
}

json requestJson(const platform::NotificationRequest& request) {
    const auto& content = request.content;
    return {{"identifier", request.identifier},
            {"title", content.title},
            {"body", content.body},
            {"sound", content.soundName ? json(*content.soundName) : json(nullptr)},
            {"category", content.categoryIdentifier},
            {"repeats", request.trigger.repeats()}};
}

json categoriesJson() {
    json categories = json::array();
    for (const auto& category : center().notificationCategories()) {
        json actions = json::array();
        for (const auto& action : category.actions) {
            actions.push_back({{"identifier", action.identifier}, {"title", action.title}});
        }
        categories.push_back({{"identifier", category.identifier}, {"actions", actions}});
    }
    return categories;
}

std::function<void()> testChange(const json& test) {
    // The seconds are read when the change is built, and the closure captures only the resulting
    // number.
    const double seconds = PanelJson::number(test, "seconds", 1, NotificationsPanel::longestTestDelay);
    return [seconds] {
        center().addNotificationRequest(
            {NotificationsPanel::testIdentifier,
             {"Kelvaro", "Test notification", platform::NotificationContent::defaultSound, ""},
             platform::NotificationTrigger::timeInterval(seconds, false)});
    };
}

}  // namespace

json NotificationsPanel::state() {
    json pending = json::array();
    for (const auto& item : center().pendingNotifications()) {
        json entry = requestJson(item.request);
        entry["fireDate"] = item.fireDate.secondsSince1970;
        pending.push_back(std::move(entry));
    }
    json delivered = json::array();
    for (const auto& item : center().deliveredNotifications()) {
        json entry = requestJson(item.request);
        entry["date"] = item.date.secondsSince1970;
        delivered.push_back(std::move(entry));
    }
    // Reverses the order in which the centre returns delivered notifications before they are
    // listed.
    std::reverse(delivered.begin(), delivered.end());
    // The status's enum value indexes authorizationStatusNames, so the names must stay in the
    // enum's order. change uses the same list to turn a name back into a status.
    return {{"authorization", PanelJson::authorizationStatusNames().at(
                                  static_cast<std::size_t>(center().authorizationStatus()))},
            {"requestWaiting", center().isAuthorizationRequestWaiting()},
            {"categories", categoriesJson()},
            {"pending", pending},
            {"delivered", delivered}};
}

std::function<void()> NotificationsPanel::change(const json& body) {
    const std::string kind =
        PanelJson::onlyMember(body, "notifications", {"authorization", "answer", "test"});
    if (kind == "authorization") {
        const auto status = static_cast<NotificationAuthorizationStatus>(
            PanelJson::choiceIndex(body[kind], kind, PanelJson::authorizationStatusNames()));
        return [status] { center().setAuthorizationStatus(status); };
    }
    if (kind == "answer") {
        const bool allow = PanelJson::boolean(body[kind], kind);
        return [allow] { center().answerAuthorizationRequest(allow); };
    }
    // Any kind other than authorization and answer is "test", because onlyMember admitted only
    // these three.
    return testChange(PanelJson::nonEmptyObject(body, kind));
}
