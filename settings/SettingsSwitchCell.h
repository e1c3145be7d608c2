#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"

// A settings row with an icon, a label and a switch; made once by its screen and kept.
class SettingsSwitchCell : public platform::TableViewCell {
public:
    SettingsSwitchCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, "") {}
    // The switch sends its value changes to the action.
    static std::shared_ptr<SettingsSwitchCell> create(const std::string& iconName, const std::string& text,
                                                      std::function<void()> valueChanged);
    std::string typeName() const override { return "SettingsSwitchCell"; }

    const std::shared_ptr<platform::Switch>& switchView() const { return switch_; }
    void setIcon(const std::string& iconName);
    // Background, icon tint, text and switch colours of the current theme.
    void applyTheme();

private:
    std::shared_ptr<platform::Switch> switch_;
};
