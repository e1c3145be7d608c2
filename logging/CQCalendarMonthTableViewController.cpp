/*
 * Puts a plain table under the month calendar and keeps its top at the calendar's bottom edge.
 * loadView builds the superclass view first, because the table's top is read from monthView's
 * frame. It then adds a table filling the rest of the view, with this controller as its weak
 * delegate and data source. Each month change moves the table, animated with the same delay and
 * duration as the month view's slide.
 */
#include "logging/CQCalendarMonthTableViewController.h"

#include "platform/ui/TableViewCell.h"

void CQCalendarMonthTableViewController::loadView() {
    CQCalendarMonthViewController::loadView();
    const double top = monthView->frame().origin.y + monthView->frame().height();
    const auto bounds = view()->bounds();
    tableView = platform::TableView::create(
        platform::Rect::make(0, top, bounds.width(), bounds.height() - top), platform::TableViewStyle::Plain);
    auto self = sharedAs<CQCalendarMonthTableViewController>();
    tableView->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    tableView->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    tableView->setAutoresizingMask(platform::AutoresizingFlexibleWidth |
                                   platform::AutoresizingFlexibleHeight);
    view()->addSubview(tableView);
    // The table goes behind the other subviews, so the calendar stays on top wherever they
    // overlap.
    view()->sendSubviewToBack(tableView);
}

void CQCalendarMonthTableViewController::calendarMonthViewMonthDidChange(CQCalendarMonthView&, platform::Date,
                                                                         bool animated) {
    updateTableOffset(animated);
}

void CQCalendarMonthTableViewController::updateTableOffset(bool animated) {
    // The weak capture keeps a pending animation from holding the controller alive.
    std::weak_ptr<CQCalendarMonthTableViewController> weak = sharedAs<CQCalendarMonthTableViewController>();
    auto move = [weak] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        // monthView's frame already has the new month's height here, because the month view
        // applies its resize before it tells the delegate.
        const double top = self->monthView->frame().origin.y + self->monthView->frame().height();
        auto frame = self->tableView->frame();
        self->tableView->setFrame(
            platform::Rect::make(frame.origin.x, top, frame.width(), self->view()->frame().height() - top));
    };
    if (animated) {
        platform::View::animate(kTableMoveDuration, kTableMoveDelay, move, {});
    } else {
        move();
    }
}

std::shared_ptr<platform::TableViewCell> CQCalendarMonthTableViewController::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath&) {
    // Reuses a cell with the identifier "Cell", or makes a default-style one.
    if (auto cell = table.dequeueReusableCell("Cell")) {
        return cell;
    }
    return platform::TableViewCell::create(platform::TableViewCellStyle::Default, "Cell");
}
