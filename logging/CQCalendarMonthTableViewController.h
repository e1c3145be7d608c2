/*
 * Declares the month controller that adds a table below the calendar and serves as that table's
 * delegate and data source. The table reports no sections and no rows, so it stays empty.
 * tableView is null until loadView runs.
 */
#pragma once

#include <memory>

#include "logging/CQCalendarMonthViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

// The month calendar with a plain table below it whose top follows the calendar's height.
class CQCalendarMonthTableViewController : public CQCalendarMonthViewController,
                                           public platform::TableViewDataSource,
                                           public platform::TableViewDelegate {
public:
    // These match the month view's slide delay and duration, so the table edge moves with the
    // bottom of the grid.
    static constexpr double kTableMoveDelay = 0.1;
    static constexpr double kTableMoveDuration = 0.4;

    using CQCalendarMonthViewController::CQCalendarMonthViewController;
    std::string className() const override { return "CQCalendarMonthTableViewController"; }

    void loadView() override;
    void calendarMonthViewMonthDidChange(CQCalendarMonthView& view, platform::Date date,
                                         bool animated) override;
    void updateTableOffset(bool animated);

    long numberOfSections(platform::TableView&) override { return 0; }
    long numberOfRowsInSection(platform::TableView&, long) override { return 0; }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   const platform::IndexPath&) override;

    std::shared_ptr<platform::TableView> tableView;
};
