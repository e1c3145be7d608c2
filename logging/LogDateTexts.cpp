/*
 * Turns dates into the logging texts and back, always through formatters fixed to GMT so that the
 * stored wall-clock fields come out unshifted. The LOG pattern is used both to write a date and to
 * parse it again, and the day key and day title are built from those same GMT texts.
 */
#include "logging/LogDateTexts.h"

#include "platform/foundation/DateFormatter.h"

namespace {

const char* const kLogDatePattern = "yyyy-MM-dd HH:mm:ss +0000";

}  // namespace

std::string LogDateTexts::description(platform::Date date) {
    return platform::DateFormatter(kLogDatePattern, platform::TimeZone::gmt()).stringFromDate(date);
}

// Keeps the "yyyy-MM-dd" part of the description, the prefix that the LOG date column is matched
// on for a whole day.
std::string LogDateTexts::dayKey(platform::Date date) {
    return description(date).substr(0, 10);
}

std::optional<platform::Date> LogDateTexts::dateFromLogText(const std::string& text) {
    return platform::DateFormatter(kLogDatePattern, platform::TimeZone::gmt()).dateFromString(text);
}

std::string LogDateTexts::shortDate(platform::Date date) {
    return platform::DateFormatter::withStyles(platform::DateFormatterStyle::Short,
                                               platform::DateFormatterStyle::None, platform::TimeZone::gmt())
        .stringFromDate(date);
}

std::string LogDateTexts::dayTitle(platform::Date date) {
    return platform::DateFormatter("E", platform::TimeZone::gmt()).stringFromDate(date) + ", " +
           shortDate(date);
}
