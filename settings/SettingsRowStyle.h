#pragma once

#include <string>

namespace platform {
class TableViewCell;
}

// The look every settings row shares: the theme's cell colours and a template icon.
class SettingsRowStyle {
public:
    static void applyTheme(platform::TableViewCell& cell);
    static void setIcon(platform::TableViewCell& cell, const std::string& iconName);
};
