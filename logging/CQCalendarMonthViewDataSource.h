#pragma once

#include <vector>

#include "platform/foundation/Date.h"

class CQCalendarMonthView;

// The marks of a grid: one entry per grid day from the first to the last date, both included.
// An empty list marks nothing.
class CQCalendarMonthViewDataSource {
public:
    virtual ~CQCalendarMonthViewDataSource() = default;
    virtual std::vector<bool> calendarMonthViewMarksFromDate(CQCalendarMonthView& view,
                                                             platform::Date fromDate,
                                                             platform::Date toDate) = 0;
};
