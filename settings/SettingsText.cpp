/*
 * Builds the shown string: empty without text, localized with a key, otherwise the text as is.
 */
#include "settings/SettingsText.h"

#include "platform/foundation/Bundle.h"

std::string shown(const SettingsText& text) {
    if (!text.text) {
        return "";
    }
    return text.key ? platform::LocalizedUI(text.key, text.text) : text.text;
}
