#include "body/GraphPointText.h"

#include <cstdio>

#include "core/TrimmingZero.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"

std::string GraphPointText::shortDate(const std::string& text, const std::string& pattern) {
    const auto gmt = platform::TimeZone::gmt();
    const auto date = platform::DateFormatter(pattern, gmt).dateFromString(text);
    if (!date) {
        return text;
    }
    return platform::DateFormatter::withStyles(platform::DateFormatterStyle::Short,
                                               platform::DateFormatterStyle::None, gmt)
        .stringFromDate(*date);
}

std::string GraphPointText::trimmedValue(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    return TrimmingZero::stringByTrimmingZero(text);
}
