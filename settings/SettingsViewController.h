#pragma once

#include "app/KVStandInViewController.h"

// The settings screen, root of the Settings tab.
class SettingsViewController : public KVStandInViewController {
public:
    SettingsViewController()
        : KVStandInViewController(platform::TableViewStyle::Grouped, "Settings", "Settings") {}
    std::string className() const override { return "SettingsViewController"; }
};
