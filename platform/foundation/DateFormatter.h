#pragma once

#include <optional>
#include <string>

#include "Date.h"
#include "Locale.h"
#include "TimeZone.h"

namespace platform {

enum class DateFormatterStyle { None, Short, Medium, Long, Full };

// Formats and parses dates with the platform's patterns: y, yy, yyyy, MM, M, dd, d, HH, H, hh, h,
// mm, m, ss, s, a (the locale's day period, read in any case), MMM, MMMM and their stand-alone
// forms LLL, LLLL, EEE, EEEE and the local weekday e, ee, eee, eeee with its stand-alone form c,
// Z (+0000; reads "Z" too) and quoted literals. Names come from the locale (ICU's data); numbers
// are always written with ASCII digits, so a fixed pattern such as "yyyy-MM-dd HH:mm:ss Z" gives
// the same bytes in every language. Parsing is strict: the whole text must match the pattern
// and every field must lie in its range. A parsed offset (Z) wins over the formatter's zone.
class DateFormatter {
public:
    DateFormatter(std::string pattern, TimeZone zone = TimeZone::local(), Locale locale = Locale::current());
    // The locale's own pattern for the date and time styles (None leaves that part out).
    static DateFormatter withStyles(DateFormatterStyle dateStyle, DateFormatterStyle timeStyle,
                                    TimeZone zone = TimeZone::local(), Locale locale = Locale::current());
    static std::string patternForStyles(DateFormatterStyle dateStyle, DateFormatterStyle timeStyle,
                                        const Locale& locale);

    std::string stringFromDate(Date date) const;
    [[nodiscard]] std::optional<Date> dateFromString(const std::string& text) const;

    const std::string& pattern() const { return pattern_; }

private:
    std::string pattern_;
    TimeZone zone_;
    Locale locale_;
};

}  // namespace platform
