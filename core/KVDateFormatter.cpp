/*
 * Wraps one platform DateFormatter made with KVStyle::kFormattedDateFormat in the local time zone.
 * The instance methods reuse that formatter, while the static forms build a whole KVDateFormatter
 * for each call and drop it afterwards.
 */
#include "core/KVDateFormatter.h"

#include "core/KVStyle.h"
#include "platform/foundation/TimeZone.h"

KVDateFormatter::KVDateFormatter()
    : dateFormatter(KVStyle::kFormattedDateFormat, platform::TimeZone::local()) {}

std::string KVDateFormatter::stringFromDate(platform::Date date) const {
    return dateFormatter.stringFromDate(date);
}

std::optional<platform::Date> KVDateFormatter::dateFromString(const std::string& text) const {
    return dateFormatter.dateFromString(text);
}

std::string KVDateFormatter::stringFromDateWithNewFormatter(platform::Date date) {
    return KVDateFormatter().stringFromDate(date);
}

std::optional<platform::Date> KVDateFormatter::dateFromStringWithNewFormatter(const std::string& text) {
    return KVDateFormatter().dateFromString(text);
}
