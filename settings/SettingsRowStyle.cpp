/*
 * Gives any table cell the shared settings look. applyTheme sets the theme's colours, and setIcon
 * loads a named image drawn as a template in the theme's icon colour.
 */
#include "settings/SettingsRowStyle.h"

#include "core/KVStyle.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

void SettingsRowStyle::applyTheme(platform::TableViewCell& cell) {
    cell.setBackgroundColor(KVStyle::cellBackgroundColor());
    cell.textLabel()->setTextColor(KVStyle::cellTextColor());
    // The detail label is coloured only when the cell has one.
    if (cell.detailTextLabel()) {
        cell.detailTextLabel()->setTextColor(KVStyle::cellTextColorForPastLog());
    }
    cell.imageView()->setTintColor(KVStyle::cellImageColor());
}

void SettingsRowStyle::setIcon(platform::TableViewCell& cell, const std::string& iconName) {
    auto icon = cell.imageView();
    icon->setImage(platform::Image::named(iconName));
    // Template rendering makes the tint, not the image's own colours, fill the icon, so a later
    // applyTheme can recolour it.
    icon->setRenderingMode(platform::ImageRenderingMode::AlwaysTemplate);
    icon->setTintColor(KVStyle::cellImageColor());
}
