/*
 * Builds the month calendar when the screen's view loads, makes this controller its delegate and
 * data source, and answers every request for marks with an empty list.
 */
#include "logging/CQCalendarMonthViewController.h"

void CQCalendarMonthViewController::loadView() {
    platform::ViewController::loadView();
    monthView = CQCalendarMonthView::initWithSundayAsFirst(sundayFirst);
    monthView->setBackgroundColor(platform::Color::clear());
    auto self = sharedAs<CQCalendarMonthViewController>();
    monthView->setDelegate(std::weak_ptr<CQCalendarMonthViewDelegate>(self));
    monthView->setDataSource(std::weak_ptr<CQCalendarMonthViewDataSource>(self));
    view()->addSubview(monthView);
    // The reload comes after setDataSource, so the first grid asks this controller for its marks;
    // before it, the view shows the current month with no marks.
    monthView->reload();
}

std::vector<bool> CQCalendarMonthViewController::calendarMonthViewMarksFromDate(CQCalendarMonthView&,
                                                                                platform::Date,
                                                                                platform::Date) {
    return {};
}
