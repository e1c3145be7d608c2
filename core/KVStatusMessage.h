#pragma once

#include <string>

// The brief status-bar messages of the catalogue: shown for one second in the grey-orange style
// (bar in the navigation bar's colour, text in the cells' colour, moving in from the top).
class KVStatusMessage {
public:
    static constexpr const char* kGreyOrangeStyle = "greyOrange";

    // Registers the style with the colours of the current theme.
    static void registerGreyOrangeStyle();
    // Shows the "UI" text of the key.
    static void show(const std::string& key, const std::string& defaultText);
};
