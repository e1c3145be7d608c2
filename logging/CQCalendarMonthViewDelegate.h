#pragma once

#include "platform/foundation/Date.h"

class CQCalendarMonthView;

// What the month view tells its owner; every operation is optional.
class CQCalendarMonthViewDelegate {
public:
    virtual ~CQCalendarMonthViewDelegate() = default;
    virtual void calendarMonthViewDidSelectDate(CQCalendarMonthView&, platform::Date) {}
    // false keeps the shown month.
    virtual bool calendarMonthViewMonthShouldChange(CQCalendarMonthView&, platform::Date, bool) {
        return true;
    }
    virtual void calendarMonthViewMonthWillChange(CQCalendarMonthView&, platform::Date, bool) {}
    // The view's frame already has the new month's height.
    virtual void calendarMonthViewMonthDidChange(CQCalendarMonthView&, platform::Date, bool) {}
};
