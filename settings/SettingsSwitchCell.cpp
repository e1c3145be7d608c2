/*
 * Builds a settings row with a switch as its accessory. The switch is kept in switch_ so
 * applyTheme can recolour it. Icon and cell colours go through SettingsRowStyle, shared with other
 * settings rows.
 */
#include "settings/SettingsSwitchCell.h"

#include "core/KVStyle.h"
#include "platform/ui/Label.h"
#include "settings/SettingsRowStyle.h"

std::shared_ptr<SettingsSwitchCell> SettingsSwitchCell::create(const std::string& iconName,
                                                               const std::string& text,
                                                               std::function<void()> valueChanged) {
    auto cell = std::make_shared<SettingsSwitchCell>();
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell->switch_ = platform::Switch::create();
    // The action gets no argument; the new state is read from switchView().
    cell->switch_->addAction(platform::ControlEvent::ValueChanged, std::move(valueChanged));
    cell->setAccessoryView(cell->switch_);
    cell->textLabel()->setText(text);
    cell->textLabel()->setFont(KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(18, false)));
    cell->setIcon(iconName);
    // This must come after switch_ is created, because applyTheme sets the switch's tint.
    cell->applyTheme();
    return cell;
}

void SettingsSwitchCell::setIcon(const std::string& iconName) {
    SettingsRowStyle::setIcon(*this, iconName);
}

void SettingsSwitchCell::applyTheme() {
    SettingsRowStyle::applyTheme(*this);
    switch_->setOnTintColor(KVStyle::orangeColor());
}
