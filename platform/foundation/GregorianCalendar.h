#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace platform {

// Calendar fields of an instant; weekday runs 1 = Sunday to 7 = Saturday.
struct DateFields {
    int day = 1;
    int month = 1;
    int year = 1970;
    int weekday = 5;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Splits instants into Gregorian fields and builds them back, in a given time zone.
class GregorianCalendar {
public:
    static DateFields fields(Date date, const TimeZone& zone);
    // Fields out of range roll over as the platform's calendar does: month 13 is January of the
    // next year, day 0 the last day of the month before. The weekday is not read.
    static Date date(const DateFields& fields, const TimeZone& zone);
    // Whole days between two instants: |seconds| / 86400 + 0.5, truncated.
    static long daysBetween(Date from, Date to);
};

}  // namespace platform
