#pragma once

#include <memory>
#include <string>

#include "exercises/CatalogueScreenTest.h"

class SettingsViewController;

// A fresh installation with the Settings screen as the root of its tab; the watch is asleep, so
// what the screens send it waits in the connectivity service's lists.
class SettingsScreenTest : public CatalogueScreenTest {
protected:
    std::shared_ptr<SettingsViewController> showSettings();
    // The group-defaults transfers waiting for the watch.
    static std::size_t defaultsSentToWatch();
    // Taps the switch of a cell and returns whether the tap was taken.
    bool flip(const platform::TableViewCell& cell);
    // Taps the alert action with the title on the topmost alert.
    bool answerAlert(const std::string& title);
    // Grants every health type, so that screens asking for health access show no question.
    static void allowHealth();
    // Taps the topmost shown view with the accessibility identifier (a system bar item's name).
    bool tapIdentified(const std::string& identifier);

    // Moves the clock on in half-second steps, running what falls due.
    void advance(double seconds);

    std::shared_ptr<platform::NavigationController> navigation_;
};
