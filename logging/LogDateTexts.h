#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Date.h"

// The texts of the logging screens' dates, which hold the local wall-clock time in their GMT
// fields: the LOG date text, its day key and the short texts shown for a day.
class LogDateTexts {
public:
    // "yyyy-MM-dd HH:mm:ss +0000".
    static std::string description(platform::Date date);
    // The first ten characters of the description.
    static std::string dayKey(platform::Date date);
    static std::optional<platform::Date> dateFromLogText(const std::string& text);
    // The locale's short date style, in GMT.
    static std::string shortDate(platform::Date date);
    // "%@, %@" of the abbreviated weekday and the short date.
    static std::string dayTitle(platform::Date date);
};
