/*
 * Keeps date formatters in a static map that is never emptied. Each key is the current locale
 * identifier joined to a pattern or style, and a formatter is made only the first time its key is
 * asked for. shortDate parses with a pattern formatter and writes with a short-style formatter,
 * both in GMT.
 */
#include "body/GraphPointText.h"

#include <cstdio>
#include <map>

#include "core/TrimmingZero.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace {

// Made on the main thread only.
std::map<std::string, platform::DateFormatter>& formatters() {
    // The map has no lock; the only guard is that calls come from the main thread.
    static std::map<std::string, platform::DateFormatter> made;
    return made;
}

template <typename Make>
const platform::DateFormatter& cached(const std::string& key, Make make) {
    // The locale is part of the key, so a language change makes new formatters instead of reusing
    // old ones. Example: "en_US|pattern yyyy-MM-dd".
    const std::string fullKey = platform::Locale::current().identifier + "|" + key;
    auto found = formatters().find(fullKey);
    if (found == formatters().end()) {
        // make runs only when the key is missing. The returned references stay valid because
        // inserting into a std::map does not move existing entries.
        found = formatters().emplace(fullKey, make()).first;
    }
    return found->second;
}

}  // namespace

const platform::DateFormatter& GraphPointText::gmtFormatter(const std::string& pattern) {
    return cached("pattern " + pattern,
                  [&pattern] { return platform::DateFormatter(pattern, platform::TimeZone::gmt()); });
}

const platform::DateFormatter& GraphPointText::gmtDateStyleFormatter(platform::DateFormatterStyle style) {
    // The style is keyed by its integer value, so each style gets its own formatter.
    return cached("style " + std::to_string(static_cast<int>(style)), [style] {
        return platform::DateFormatter::withStyles(style, platform::DateFormatterStyle::None,
                                                   platform::TimeZone::gmt());
    });
}

std::string GraphPointText::shortDate(const std::string& text, const std::string& pattern) {
    const auto date = gmtFormatter(pattern).dateFromString(text);
    if (!date) {
        return text;
    }
    return gmtDateStyleFormatter(platform::DateFormatterStyle::Short).stringFromDate(*date);
}

std::string GraphPointText::trimmedValue(float value) {
    char text[64];
    // Three decimals are written first and the trailing zeros are then trimmed. Example: 2.5 is
    // written as "2.500" and becomes "2.5".
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    return TrimmingZero::stringByTrimmingZero(text);
}
