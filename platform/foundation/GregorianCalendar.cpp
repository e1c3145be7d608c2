/*
 * Converts between instants and calendar fields by shifting seconds by the zone's offset and
 * leaving the civil-date arithmetic to std::chrono. date() reverses fields() with two offset
 * look-ups, and daysBetween only rounds elapsed seconds.
 */
#include "platform/foundation/GregorianCalendar.h"

#include <chrono>
#include <cmath>

namespace platform {

namespace {

using namespace std::chrono;

double wallSecondsOf(const DateFields& fields) {
    const int monthIndex = fields.month - 1;
    // Normalizes the month into 1..12 and carries whole years. Month 14 gives index 13 and shift
    // 1, so February of the next year. Month 0 gives index -1 and shift -((11+1)/12) = -1, so
    // -1+12+1 = December of the year before.
    const int yearShift = monthIndex >= 0 ? monthIndex / 12 : -((11 - monthIndex) / 12);
    const int month = monthIndex - yearShift * 12 + 1;
    const sys_days firstOfMonth =
        year{fields.year + yearShift} / std::chrono::month{static_cast<unsigned>(month)} / 1;
    // Day 0 lands on dayNumber of the first minus one, the last day of the month before. Days past
    // the month's end run on the same way.
    const double dayNumber = static_cast<double>(firstOfMonth.time_since_epoch().count()) + fields.day - 1;
    return dayNumber * 86400.0 + fields.hour * 3600.0 + fields.minute * 60.0 + fields.second;
}

}  // namespace

DateFields GregorianCalendar::fields(Date date, const TimeZone& zone) {
    // Flooring drops the fraction so secondOfDay is whole.
    const double wall = std::floor(date.secondsSince1970) + static_cast<double>(zone.secondsFromGMT(date));
    // Flooring the division puts instants before 1970 on the right day: wall -1 gives dayNumber -1
    // and secondOfDay 86399, 23:59:59 of the day before.
    const auto dayNumber = static_cast<long>(std::floor(wall / 86400.0));
    const auto secondOfDay = static_cast<long>(wall - static_cast<double>(dayNumber) * 86400.0);
    const sys_days day{days{dayNumber}};
    const year_month_day calendar{day};
    const weekday weekdayOfDay{day};
    return DateFields{static_cast<int>(static_cast<unsigned>(calendar.day())),
                      static_cast<int>(static_cast<unsigned>(calendar.month())),
                      static_cast<int>(calendar.year()),
                      static_cast<int>(weekdayOfDay.c_encoding()) + 1,
                      static_cast<int>(secondOfDay / 3600),
                      static_cast<int>(secondOfDay / 60 % 60),
                      static_cast<int>(secondOfDay % 60)};
}

Date GregorianCalendar::date(const DateFields& fields, const TimeZone& zone) {
    const double wall = wallSecondsOf(fields);
    // The first guess takes the offset at the wall time read as UTC. The second look-up uses the
    // offset at that guess, which can differ when the zone's offset changes between the two.
    const double guess = wall - static_cast<double>(zone.secondsFromGMT(Date{wall}));
    return Date{wall - static_cast<double>(zone.secondsFromGMT(Date{guess}))};
}

long GregorianCalendar::daysBetween(Date from, Date to) {
    // Rounds the absolute difference, so argument order does not matter: 1.5 days gives 2, 1.4
    // days gives 1.
    return static_cast<long>(std::fabs(to.secondsSince(from)) / 86400.0 + 0.5);
}

}  // namespace platform
