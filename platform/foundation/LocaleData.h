#pragma once

#include <array>
#include <string>

#include <unicode/locid.h>

namespace platform {

// What ICU's data says of one locale: month and weekday names in their formatting and
// stand-alone forms, the day periods, the first weekday, separators and measurement system.
// Looked up once per identifier and kept.
struct LocaleData {
    enum class Context { Format, StandAlone };
    enum class Width { Abbreviated, Wide };

    // [context][width][month 0-11]
    std::array<std::array<std::array<std::string, 12>, 2>, 2> months;
    // [context][width][weekday 0 = Sunday .. 6]
    std::array<std::array<std::array<std::string, 7>, 2>, 2> weekdays;
    std::array<std::string, 2> dayPeriods{"AM", "PM"};
    // 1 = Sunday .. 7 = Saturday.
    int firstWeekday = 1;
    std::string decimalSeparator = ".";
    std::string groupingSeparator = ",";
    // "Metric", "U.S." or "U.K."
    std::string measurementSystem = "Metric";

    // "de_DE", "de-DE", "zh-Hans_CN", "en".
    static const LocaleData& forIdentifier(const std::string& identifier);
    // The identifier as ICU spells it ("zh_Hans_CN").
    static std::string icuIdentifier(const std::string& identifier);
    // The ICU locale of an identifier, with ASCII digits whatever the language's own.
    static icu::Locale icuLocale(const std::string& identifier);

    const std::string& monthName(int month, Context context, Width width) const {
        return months[static_cast<int>(context)][static_cast<int>(width)][month];
    }
    const std::string& weekdayName(int weekday, Context context, Width width) const {
        return weekdays[static_cast<int>(context)][static_cast<int>(width)][weekday];
    }
};

}  // namespace platform
