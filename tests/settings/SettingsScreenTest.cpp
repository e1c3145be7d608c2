/*
 * Helpers for the Settings screen tests. They put a screen on a navigation stack, read how many
 * transfers wait for the watch, and drive the UI through the test driver. Most of them call
 * settle() so that queued work has run before a test looks at the result. answerAlert and
 * tapIdentified settle before they return. flip returns right after its tap, so its caller settles
 * when it needs to.
 */
#include "SettingsScreenTest.h"

#include <functional>
#include <optional>

#include "core/KVConnectivityService.h"
#include "platform/foundation/Clock.h"
#include "platform/services/HealthStore.h"
#include "platform/ui/AlertController.h"
#include "settings/SettingsViewController.h"

std::shared_ptr<SettingsViewController> SettingsScreenTest::showSettings() {
    auto settings = std::make_shared<SettingsViewController>();
    // Keeps the stack in navigation_ so tests can push sub-screens onto it and check what it
    // presents.
    navigation_ = showStack({settings}, 3);
    return settings;
}

std::size_t SettingsScreenTest::defaultsSentToWatch() {
    return KVConnectivityService::defaultService().arrayOfMessageOrApplicationContext().size();
}

bool SettingsScreenTest::flip(const platform::TableViewCell& cell) {
    const auto control = cell.accessoryView();
    // A cell with no accessory view gives false without any tap.
    return control && driver_->tap(control->id());
}

bool SettingsScreenTest::answerAlert(const std::string& title) {
    // Settles first so that an alert queued by the previous tap is already presented when it is
    // looked up.
    settle();
    auto presented = window_->rootViewController()->presentedViewController();
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(presented);
    if (!alert) {
        return false;
    }
    // Taps the first action whose title matches exactly. If the presented controller is not an
    // alert, or no title matches, the result is false.
    for (std::size_t index = 0; index < alert->actions().size(); ++index) {
        if (alert->actions()[index]->title() == title) {
            const bool tapped = alert->userTapAction(index);
            settle();
            return tapped;
        }
    }
    return false;
}

void SettingsScreenTest::allowHealth() {
    for (const auto& type : platform::HealthObjectType::allTypes()) {
        platform::HealthStore::setAuthorizationStatus(type,
                                                      platform::HealthAuthorizationStatus::SharingAuthorized);
    }
}

bool SettingsScreenTest::tapIdentified(const std::string& identifier) {
    std::optional<platform::ViewId> topmost;
    // Walks the view tree depth first and skips a hidden node together with its whole subtree.
    // Each later match overwrites topmost, so the last match in tree order is the one tapped.
    std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& node) {
        if (node.value("hidden", false)) {
            return;
        }
        if (node.value("accessibilityIdentifier", "") == identifier) {
            topmost = node["id"].get<platform::ViewId>();
        }
        for (const auto& child : node.value("children", nlohmann::json::array())) {
            visit(child);
        }
    };
    visit(driver_->tree());
    // With no match nothing is tapped and false is returned, but settle still runs.
    const bool tapped = topmost && driver_->tap(*topmost);
    settle();
    return tapped;
}

void SettingsScreenTest::advance(double seconds) {
    // The clock moves in whole half-second steps, so a time that is not a multiple rounds up. For
    // example, advance(1.2) takes three steps at 0, 0.5 and 1.0 and moves the clock 1.5 s.
    for (double passed = 0; passed < seconds; passed += 0.5) {
        platform::Clock::advance(0.5);
        settle();
    }
}
