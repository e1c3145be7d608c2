/*
 * Builds the picker's wheels from its present state, each holding a field, its first value, row
 * titles and the selected row. The constructor adds date, time or count-down wheels by mode,
 * ordering date and time fields as the locale's format pattern writes them. dateTurning and
 * durationTurning map a row on one wheel back to a new date or duration, using the same first
 * value and step the wheel was built with.
 */
#include "platform/ui/DatePickerWheels.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/GregorianCalendar.h"
#include "platform/ui/DatePicker.h"

namespace platform {

namespace {

constexpr long kYearsAroundToday = 100;
constexpr long kLastHourOfCountDown = 23;
constexpr long kHoursOfDayPeriod = 12;

// Where a field first shows in a date pattern, quoted text left out; npos when it does not.
std::size_t positionIn(const std::string& pattern, const std::string& letters) {
    bool quoted = false;
    for (std::size_t index = 0; index < pattern.size(); ++index) {
        // An apostrophe opens or closes quoted text. Example: in "'Day' d MMM y" the y inside
        // quotes is skipped and the year letters are found at index 12.
        if (pattern[index] == '\'') {
            quoted = !quoted;
        } else if (!quoted && letters.find(pattern[index]) != std::string::npos) {
            return index;
        }
    }
    return std::string::npos;
}

// The fields in the order the pattern writes them; fields it lacks are left out.
using Field = DatePickerWheels::Field;

std::vector<Field> orderedFields(const std::string& pattern,
                                 const std::vector<std::pair<Field, std::string>>& fields) {
    std::vector<std::pair<std::size_t, Field>> found;
    for (const auto& [field, letters] : fields) {
        const std::size_t position = positionIn(pattern, letters);
        if (position != std::string::npos) {
            found.emplace_back(position, field);
        }
    }
    // Pairs sort by position, so "d MMM y" gives day, month, year.
    std::sort(found.begin(), found.end());
    std::vector<Field> ordered;
    for (const auto& entry : found) {
        ordered.push_back(entry.second);
    }
    return ordered;
}

int daysInMonth(int year, int month) {
    const TimeZone gmt = TimeZone::gmt();
    DateFields lastDay;
    // Day 0 of the following month is read back as a day of the month in GMT, giving this month's
    // length.
    lastDay.day = 0;
    lastDay.month = month + 1;
    lastDay.year = year;
    return GregorianCalendar::fields(GregorianCalendar::date(lastDay, gmt), gmt).day;
}

// Fixed GMT dates used only to format month and day-period names.
Date gmtDate(int year, int month, int day, int hour) {
    DateFields fields;
    fields.year = year;
    fields.month = month;
    fields.day = day;
    fields.hour = hour;
    return GregorianCalendar::date(fields, TimeZone::gmt());
}

}  // namespace

DatePickerWheels::DatePickerWheels(const DatePicker& picker, Locale locale)
    : picker_(picker), locale_(std::move(locale)) {
    switch (picker.datePickerMode()) {
        case DatePickerMode::Date:
            addDateWheels();
            break;
        case DatePickerMode::Time:
            addTimeWheels();
            break;
        case DatePickerMode::DateAndTime:
            // Date wheels come first, so in date-and-time mode the time wheels follow at higher
            // component indexes.
            addDateWheels();
            addTimeWheels();
            break;
        case DatePickerMode::CountDownTimer:
            addCountDownWheels();
            break;
    }
}

void DatePickerWheels::addDateWheels() {
    const DateFields today = GregorianCalendar::fields(picker_.date(), picker_.timeZone());
    const std::string pattern =
        DateFormatter::patternForStyles(DateFormatterStyle::Medium, DateFormatterStyle::None, locale_);
    auto order = orderedFields(pattern, {{Field::Year, "yu"}, {Field::Month, "ML"}, {Field::Day, "d"}});
    // Any of the three fields missing from the pattern falls back to month, day, year.
    if (order.size() != 3) {
        order = {Field::Month, Field::Day, Field::Year};
    }
    for (Field field : order) {
        if (field == Field::Year) {
            addNumbers(Field::Year, yearRange(false), yearRange(true), today.year, 1, false);
        } else if (field == Field::Day) {
            // The day wheel always lists 1 to 31; dateTurning caps the day to the month's length.
            addNumbers(Field::Day, 1, 31, today.day, 1, false);
        } else {
            const DateFormatter monthName("LLLL", TimeZone::gmt(), locale_);
            // Titles come from mid-month noon in a fixed year, formatted as stand-alone full month
            // names; row 0 is month 1.
            Wheel months{Field::Month, 1, {}, today.month - 1};
            for (int month = 1; month <= 12; ++month) {
                months.titles.push_back(monthName.stringFromDate(gmtDate(2001, month, 15, 12)));
            }
            wheels_.push_back(std::move(months));
        }
    }
}

void DatePickerWheels::addTimeWheels() {
    const DateFields now = GregorianCalendar::fields(picker_.date(), picker_.timeZone());
    const std::string pattern =
        DateFormatter::patternForStyles(DateFormatterStyle::None, DateFormatterStyle::Short, locale_);
    // Twelve-hour when the short time pattern has h or K outside quotes; day-period letters are
    // searched only then.
    twelveHours_ = positionIn(pattern, "hK") != std::string::npos;
    const bool twoDigitHours =
        pattern.find("HH") != std::string::npos || pattern.find("hh") != std::string::npos;
    auto order = orderedFields(
        pattern, {{Field::Hour, "HhkK"}, {Field::Minute, "m"}, {Field::DayPeriod, twelveHours_ ? "ab" : ""}});
    // Fewer than two fields found falls back to hour then minute.
    if (order.size() < 2) {
        order = {Field::Hour, Field::Minute};
    }
    // Zero or negative intervals count as one so the row loop advances.
    const long interval = std::max(1, picker_.minuteInterval());
    for (Field field : order) {
        if (field == Field::Minute) {
            addNumbers(Field::Minute, 0, 59, now.minute, interval, true);
        } else if (field == Field::Hour && !twelveHours_) {
            addNumbers(Field::Hour, 0, 23, now.hour, 1, twoDigitHours);
        } else if (field == Field::Hour) {
            // Twelve-hour rows hold 0 to 11, the first titled 12; hour 15 selects row 3.
            addNumbers(Field::Hour, 0, kHoursOfDayPeriod - 1, now.hour % kHoursOfDayPeriod, 1, twoDigitHours);
            wheels_.back().titles.front() = std::to_string(kHoursOfDayPeriod);
        } else {
            const DateFormatter periodName("a", TimeZone::gmt(), locale_);
            // Titles come from 01:00 and 13:00; row 1 is chosen from noon on.
            wheels_.push_back(Wheel{Field::DayPeriod,
                                    0,
                                    {periodName.stringFromDate(gmtDate(2001, 1, 1, 1)),
                                     periodName.stringFromDate(gmtDate(2001, 1, 1, 13))},
                                    now.hour >= kHoursOfDayPeriod ? 1 : 0});
        }
    }
}

void DatePickerWheels::addCountDownWheels() {
    // Negative durations count as zero. Example: 5400 seconds selects hour row 1 and, with a
    // 15-minute interval, minute row 2.
    const auto seconds = static_cast<long>(std::max(0.0, picker_.countDownDuration()));
    addNumbers(Field::Hours, 0, kLastHourOfCountDown, seconds / 3600, 1, false);
    addNumbers(Field::Minutes, 0, 59, seconds / 60 % 60, std::max(1, picker_.minuteInterval()), false);
}

void DatePickerWheels::addNumbers(Field field, long first, long last, long selected, long step,
                                  bool twoDigits) {
    Wheel wheel{field, first, {}, 0};
    for (long value = first; value <= last; value += step) {
        char text[24];
        std::snprintf(text, sizeof text, twoDigits ? "%02ld" : "%ld", value);
        wheel.titles.emplace_back(text);
    }
    // Rows step from first; minute 37 at step 5 selects row 7, titled 35. A value past either end
    // selects the nearest row.
    wheel.selectedRow = std::clamp((selected - first) / step, 0L, long(wheel.titles.size()) - 1);
    wheels_.push_back(std::move(wheel));
}

// A hundred years on either side of today and the picked year, within the minimum and maximum.
long DatePickerWheels::yearRange(bool upper) const {
    const TimeZone zone = picker_.timeZone();
    const auto& bound = upper ? picker_.maximumDate() : picker_.minimumDate();
    // A set bound's year in the picker's zone is used as it is.
    if (bound) {
        return GregorianCalendar::fields(*bound, zone).year;
    }
    const long today = GregorianCalendar::fields(Clock::now(), zone).year;
    const long picked = GregorianCalendar::fields(picker_.date(), zone).year;
    // Without a bound, picking a year 50 before today's gives a lower end 150 years before today's
    // and an upper end 100 years after it.
    return upper ? std::max(today, picked) + kYearsAroundToday : std::min(today, picked) - kYearsAroundToday;
}

Date DatePickerWheels::dateTurning(std::size_t index, long row) const {
    const TimeZone zone = picker_.timeZone();
    const Wheel& wheel = wheels_.at(index);
    DateFields fields = GregorianCalendar::fields(picker_.date(), zone);
    // Only minute wheels step by the interval, matching how addTimeWheels built them; count-down
    // wheels are handled by durationTurning.
    const long step = wheel.field == Field::Minute ? std::max(1, picker_.minuteInterval()) : 1;
    const auto value = static_cast<int>(wheel.first + row * step);
    switch (wheel.field) {
        case Field::Year:
            fields.year = value;
            break;
        case Field::Month:
            fields.month = value;
            break;
        case Field::Day:
            fields.day = value;
            break;
        case Field::Hour:
            fields.hour =
                twelveHours_ ? value + (fields.hour >= kHoursOfDayPeriod ? kHoursOfDayPeriod : 0) : value;
            break;
        case Field::Minute:
            fields.minute = value;
            break;
        case Field::DayPeriod:
            // Keeps the hour within its half and moves it: hour 3 with row 1 gives 15.
            fields.hour = fields.hour % kHoursOfDayPeriod + (row == 1 ? kHoursOfDayPeriod : 0);
            break;
        case Field::Hours:
        case Field::Minutes:
            break;
    }
    // The 31st turned to a shorter month stays in that month, on its last day.
    fields.day = std::min(fields.day, daysInMonth(fields.year, fields.month));
    // Fields are read and written in the picker's zone, so the untouched fields keep their present
    // values.
    return GregorianCalendar::date(fields, zone);
}

double DatePickerWheels::durationTurning(std::size_t index, long row) const {
    const Wheel& wheel = wheels_.at(index);
    const auto seconds = static_cast<long>(std::max(0.0, picker_.countDownDuration()));
    long hours = seconds / 3600;
    long minutes = seconds / 60 % 60;
    if (wheel.field == Field::Hours) {
        hours = wheel.first + row;
    } else {
        // Only the turned part changes and leftover seconds are dropped: 5400 seconds with minute
        // row 3 at interval 15 gives 6300.
        minutes = wheel.first + row * std::max(1, picker_.minuteInterval());
    }
    return double(hours * 3600 + minutes * 60);
}

}  // namespace platform
