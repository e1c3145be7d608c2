/*
 * Registers a status-bar style built from the current theme's navigation-bar and cell-text colours
 * under kGreyOrangeStyle, and shows localized texts in that style for the default duration. The
 * colours are read only when registerGreyOrangeStyle runs, so registration has to come before show
 * and has to be repeated for a theme change to reach later messages.
 */
#include "core/KVStatusMessage.h"

#include "core/KVStyle.h"
#include "platform/components/StatusBarMessage.h"
#include "platform/foundation/Bundle.h"

void KVStatusMessage::registerGreyOrangeStyle() {
    platform::StatusBarStyle style;
    style.barColor = KVStyle::navigationBarBackgroundColor();
    style.textColor = KVStyle::cellTextColor();
    style.animation = platform::StatusBarAnimation::Move;
    platform::StatusBarMessage::registerStyle(kGreyOrangeStyle, style);
}

void KVStatusMessage::show(const std::string& key, const std::string& defaultText) {
    // The key's localized text is looked up again at each call.
    platform::StatusBarMessage::show(platform::LocalizedUI(key, defaultText), kGreyOrangeStyle,
                                     platform::StatusBarMessage::defaultDuration);
}
