#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"

// Formats and reads the database's date text "yyyy-MM-dd HH:mm:ss" in local wall-clock time.
class KVDateFormatter {
public:
    KVDateFormatter();

    std::string stringFromDate(platform::Date date) const;
    std::optional<platform::Date> dateFromString(const std::string& text) const;

    // The class-level forms: each call makes a formatter of its own and uses it once.
    static std::string stringFromDateWithNewFormatter(platform::Date date);
    static std::optional<platform::Date> dateFromStringWithNewFormatter(const std::string& text);

    platform::DateFormatter dateFormatter;
};
