#pragma once

#include <optional>
#include <string>

#include "Date.h"
#include "Locale.h"
#include "TimeZone.h"

namespace platform {

// Formats and parses dates with the platform's patterns: yyyy, yy, MM, M, dd, d, HH, H, hh, h,
// mm, m, ss, s, a (AM/PM, read in any case), EEE, EEEE, MMM, MMMM (English names), Z (+0000;
// reads "Z" too) and quoted literals. Parsing is strict: the whole text must match the pattern
// and every field must lie in its range. A parsed offset (Z) wins over the formatter's zone.
class DateFormatter {
public:
    DateFormatter(std::string pattern, TimeZone zone = TimeZone::local(), Locale locale = Locale::current());

    std::string stringFromDate(Date date) const;
    std::optional<Date> dateFromString(const std::string& text) const;

    const std::string& pattern() const { return pattern_; }

private:
    std::string pattern_;
    TimeZone zone_;
    Locale locale_;
};

}  // namespace platform
