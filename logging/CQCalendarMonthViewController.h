/*
 * Declares a screen controller that is both the month view's delegate and its data source. The
 * controller keeps a strong pointer to the calendar in monthView, while the view keeps only weak
 * pointers back to the controller. sundayFirst is read when loadView builds the calendar, so
 * setting it later leaves the built calendar as it is.
 */
#pragma once

#include <memory>

#include "logging/CQCalendarMonthView.h"
#include "logging/CQCalendarMonthViewDataSource.h"
#include "logging/CQCalendarMonthViewDelegate.h"
#include "platform/ui/ViewController.h"

// A screen that owns a month calendar and answers it with neutral defaults: no marks.
class CQCalendarMonthViewController : public platform::ViewController,
                                      public CQCalendarMonthViewDelegate,
                                      public CQCalendarMonthViewDataSource {
public:
    explicit CQCalendarMonthViewController(bool sunday = true) : sundayFirst(sunday) {}
    std::string className() const override { return "CQCalendarMonthViewController"; }

    void loadView() override;
    std::vector<bool> calendarMonthViewMarksFromDate(CQCalendarMonthView& view, platform::Date fromDate,
                                                     platform::Date toDate) override;

    bool sundayFirst;
    std::shared_ptr<CQCalendarMonthView> monthView;
};
