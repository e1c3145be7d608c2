/*
 * Lays out and draws one month as a grid of 46 by 39 point cells, scaled by CQScale, and turns
 * touches into day reports. The constructor reads the month's GMT fields once to get the first
 * weekday, the month's length, the row count, today's day and the visible days of the previous
 * month. draw, reactToTouch and selectDay all read these fields. A touch moves the selection
 * circle and its label to a cell and reports the day through the target callback. The static
 * helpers give month starts and the grid's date range to callers that fetch marks.
 */
#include "logging/CQCalendarMonthTiles.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "core/CQScale.h"
#include "core/CQStyle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/GregorianCalendar.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Canvas.h"

namespace {

using platform::GregorianCalendar;

// These are unscaled points; every position below multiplies them by F(), so the circle, the touch
// mapping and the drawn tiles share one grid.
constexpr float kCellWidth = 46;
constexpr float kCellHeight = 39;

double F() {
    return CQScale::factor();
}

platform::Color todayColor() {
    return platform::Color::rgb(0.937, 0.353, 0.157);
}

// All grid arithmetic reads fields in GMT, matching the midnight-GMT dates it builds.
platform::DateFields gmtFields(platform::Date date) {
    return GregorianCalendar::fields(date, platform::TimeZone::gmt());
}

platform::Date gmtDate(int year, int month, int day) {
    platform::DateFields fields;
    fields.year = year;
    fields.month = month;
    fields.day = day;
    return GregorianCalendar::date(fields, platform::TimeZone::gmt());
}

platform::Date monthShifted(platform::Date date, int months) {
    const auto fields = gmtFields(date);
    return gmtDate(fields.year, fields.month + months, fields.day);
}

// Counts the days from the first of the month before up to monthDate. When monthDate is a first,
// that is the previous month's length; for example, a first that follows a 30-day month gives 30.
long lengthOfMonthBefore(platform::Date monthDate) {
    const auto fields = gmtFields(monthDate);
    return GregorianCalendar::daysBetween(gmtDate(fields.year, fields.month - 1, 1), monthDate);
}

}  // namespace

CQCalendarMonthTiles::CQCalendarMonthTiles(platform::Date month, std::vector<bool> marks,
                                           bool startDayOnSunday)
    : monthDate_(month), marks_(std::move(marks)), startOnSunday_(startDayOnSunday) {
    const auto fields = gmtFields(monthDate_);
    firstWeekday_ = fields.weekday;
    daysInMonth_ = GregorianCalendar::daysBetween(monthDate_, nextMonth(monthDate_));
    const auto [first, last] = rangeOfDatesInMonthGrid(monthDate_, startOnSunday_);
    // The grid's span in days, divided by 7, plus one gives the row count. A 35-cell grid spans 34
    // days between its ends, so 34 / 7 + 1 = 5 rows.
    rows_ = GregorianCalendar::daysBetween(first, last) / 7 + 1;
    const auto now = GregorianCalendar::fields(platform::Clock::now(), platform::TimeZone::local());
    // Today is matched in local time, while the month comes from GMT fields. When another month is
    // shown, today is -5, which never equals a day number, so no tile gets the today colour.
    today_ = (now.month == fields.month && now.year == fields.year) ? now.day : -5;
    // Leading cells exist unless the 1st falls in the grid's first column: Sunday (1) for a Sunday
    // start, Monday (2) otherwise.
    const bool startsWithPreviousMonth = startOnSunday_ ? firstWeekday_ >= 2 : firstWeekday_ != 2;
    if (startsWithPreviousMonth) {
        lastOfPrev_ = lengthOfMonthBefore(monthDate_);
        if (startOnSunday_) {
            // Sunday start: a first on Wednesday (4) after a 30-day month gives 30 + 2 - 4 = 28,
            // so days 28 to 30 fill the three leading cells.
            firstOfPrev_ = lastOfPrev_ + 2 - firstWeekday_;
        } else {
            // Monday start: a first on Sunday needs six leading days, 25 to 30 after a 30-day
            // month. A first on Wednesday gives 30 + 3 - 4 = 29, which is two cells.
            firstOfPrev_ = firstWeekday_ == 1 ? lastOfPrev_ - 5 : lastOfPrev_ + 3 - firstWeekday_;
        }
    }
    // The height is one 39-point row per grid row plus one point, placed at y = 1; 5 rows give 196
    // points before scaling.
    setFrame(platform::Rect::make(0, 1 * F(), 320 * F(), (float(rows_) * kCellHeight + 1) * F()));
    // The circle starts in the today colour. It becomes a subview only when placeCircleOverCell
    // first runs.
    selectedCircleView_ = CQCalendarCircleView::initWithColor(todayColor());
    // The label fills the circle view's bounds, shifted half a point right and one point up, so
    // the day number sits centred on the circle.
    currentDay_ = platform::Label::create(platform::Rect::make(0.5, -1, selectedCircleView_->bounds().width(),
                                                               selectedCircleView_->bounds().height()));
    currentDay_->setTextColor(platform::Color::white(1));
    currentDay_->setFont(CQStyle::regularFontWithSize(20, true));
    currentDay_->setTextAlignment(platform::TextAlignment::Center);
    currentDay_->setBackgroundColor(platform::Color::clear());
    selectedCircleView_->addSubview(currentDay_);
}

std::shared_ptr<CQCalendarMonthTiles> CQCalendarMonthTiles::initWithMonth(platform::Date month,
                                                                          std::vector<bool> marks,
                                                                          bool startDayOnSunday) {
    return std::make_shared<CQCalendarMonthTiles>(month, std::move(marks), startDayOnSunday);
}

// MARK: Month dates

platform::Date CQCalendarMonthTiles::firstOfMonth(platform::Date date) {
    const auto fields = gmtFields(date);
    return gmtDate(fields.year, fields.month, 1);
}

platform::Date CQCalendarMonthTiles::nextMonth(platform::Date monthDate) {
    return monthShifted(monthDate, 1);
}

platform::Date CQCalendarMonthTiles::previousMonth(platform::Date monthDate) {
    return monthShifted(monthDate, -1);
}

// Starts from the month's first and last days. For the start it counts back to the grid's first
// column, using the same formulas as the constructor; for the end it counts forward into the next
// month to the last column.
std::pair<platform::Date, platform::Date> CQCalendarMonthTiles::rangeOfDatesInMonthGrid(platform::Date date,
                                                                                        bool startOnSunday) {
    const auto fields = gmtFields(date);
    const auto first = gmtDate(fields.year, fields.month, 1);
    const int weekday = gmtFields(first).weekday;
    const long previousLength = lengthOfMonthBefore(first);
    platform::Date firstGridDate = first;
    if (startOnSunday && weekday != 1) {
        firstGridDate = gmtDate(fields.year, fields.month - 1, int(previousLength) + 2 - weekday);
    } else if (!startOnSunday && weekday == 1) {
        firstGridDate = gmtDate(fields.year, fields.month - 1, int(previousLength) - 5);
    } else if (!startOnSunday && weekday != 2) {
        firstGridDate = gmtDate(fields.year, fields.month - 1, int(previousLength) + 3 - weekday);
    }
    const long length = GregorianCalendar::daysBetween(first, gmtDate(fields.year, fields.month + 1, 1));
    const auto last = gmtDate(fields.year, fields.month, int(length));
    const int lastWeekday = gmtFields(last).weekday;
    platform::Date lastGridDate = last;
    if (startOnSunday && lastWeekday != 7) {
        // Sunday start: a month ending on Friday (6) ends its grid on day 7 - 6 = 1 of the next
        // month.
        lastGridDate = gmtDate(fields.year, fields.month + 1, 7 - lastWeekday);
    } else if (!startOnSunday && lastWeekday != 1) {
        // Monday start: a month ending on Friday ends its grid on day 8 - 6 = 2, covering its
        // Saturday and Sunday.
        lastGridDate = gmtDate(fields.year, fields.month + 1, 8 - lastWeekday);
    }
    return {firstGridDate, lastGridDate};
}

// MARK: Selection

long CQCalendarMonthTiles::leadingCells() const {
    // This is the number of previous-month cells before day 1. With a Monday start, a first on
    // Sunday gives 6 and a first on Wednesday (4) gives 2.
    if (startOnSunday_) {
        return firstWeekday_ - 1;
    }
    return firstWeekday_ == 1 ? 6 : firstWeekday_ - 2;
}

// Moves the circle view to a cell, one point up and left of the cell's origin, and adds it to this
// grid.
void CQCalendarMonthTiles::placeCircleOverCell(long row, long column) {
    auto frame = selectedCircleView_->frame();
    frame.size = {kCellWidth * F(), kCellHeight * F()};
    frame.origin = {float(kCellWidth * float(column)) * F() - 1, float(kCellHeight * float(row)) * F() - 1};
    selectedCircleView_->setFrame(frame);
    addSubview(selectedCircleView_);
}

// Portion 1 is the shown month. A neighbour month's day gets the today colour at 10% alpha with
// its number hidden. A shown-month day is dark grey unless it is today.
void CQCalendarMonthTiles::showCircleFor(long day, long portion) {
    const bool shownMonth = portion == 1;
    selectedCircleView_->setCircleColor(!shownMonth || day == today_ ? todayColor()
                                                                     : platform::Color::darkGray());
    selectedCircleView_->setAlpha(shownMonth ? 1 : 0.1);
    currentDay_->setHidden(!shownMonth);
    currentDay_->setText(std::to_string(day));
}

// Selects a shown-month day without reporting it to the target. For example, day 10 with 3 leading
// cells is cell 12, which is row 1, column 5.
void CQCalendarMonthTiles::selectDay(long day) {
    selectedDay_ = day;
    selectedPortion_ = 1;
    showCircleFor(day, 1);
    const long cell = day + leadingCells() - 1;
    placeCircleOverCell(cell / 7, cell % 7);
}

// Nothing is selected until selectDay or a touch in the shown month sets a day of at least 1. A
// selected neighbour day also yields nothing.
std::optional<platform::Date> CQCalendarMonthTiles::dateSelected() const {
    if (selectedDay_ < 1 || selectedPortion_ != 1) {
        return std::nullopt;
    }
    const auto month = gmtFields(monthDate_);
    const auto now = GregorianCalendar::fields(platform::Clock::now(), platform::TimeZone::local());
    platform::DateFields fields;
    fields.year = month.year;
    fields.month = month.month;
    fields.day = int(selectedDay_);
    fields.hour = now.hour;
    fields.minute = now.minute;
    fields.second = now.second;
    return GregorianCalendar::date(fields, platform::TimeZone::gmt());
}

void CQCalendarMonthTiles::reactToTouch(platform::Point location, bool down) {
    const auto size = bounds().size;
    if (location.x < 0 || location.x > size.width || location.y < 0 || location.y > size.height) {
        return;
    }
    // Column and row come from dividing the point by the scaled cell size.
    const long column = long(location.x / (kCellWidth * F()));
    long row = long(location.y / (kCellHeight * F()));
    // A touch on the bottom edge divides out to the row count itself; y = 196 points with 5 rows
    // gives row 5. It is pulled back into the last row.
    if (row == long(size.height / (kCellHeight * F()))) {
        row -= 1;
    }
    const long lead = leadingCells();
    long day = 0;
    long portion = 1;
    // The first row's leading cells are previous-month days, counted on from firstOfPrev_.
    if (row == 0 && column < lead) {
        portion = 0;
        day = firstOfPrev_ + column;
    } else {
        // Sunday start with a first on Wednesday (4): row 0, column 3 gives 3 - 4 + 2 = 1. Monday
        // start with a first on Sunday: column 6 gives 6 - 1 + 3 - 7 = 1. A result past the
        // month's length belongs to the next month, so 32 in a 30-day month becomes day 2 of
        // portion 2.
        day = 7 * row + column - firstWeekday_ + (startOnSunday_ ? 2 : 3) -
              (!startOnSunday_ && lead == 6 ? 7 : 0);
        if (day > daysInMonth_) {
            portion = 2;
            day -= daysInMonth_;
        }
    }
    // The circle moves on every call that gets this far, even when nothing is reported.
    showCircleFor(day, portion);
    placeCircleOverCell(row, column);
    // Repeating the current selection reports nothing. This keeps the second call in handleTap
    // silent for a shown-month day.
    if (day == selectedDay_ && portion == selectedPortion_) {
        return;
    }
    // A shown-month day is recorded and reported on any call, whether down is true or not.
    if (portion == 1) {
        selectedDay_ = day;
        selectedPortion_ = 1;
        if (action_) {
            action_({day});
        }
        return;
    }
    // A neighbour day is reported only when down is true, and before it is recorded, because the
    // target may page to another month during the report.
    if (down) {
        if (action_) {
            action_({day, portion});
        }
        selectedDay_ = day;
        selectedPortion_ = portion;
    }
}

bool CQCalendarMonthTiles::handleTap(platform::Point location) {
    // The target may replace this grid while it hears the report.
    auto keepAlive = shared_from_this();
    // The first call reports a shown-month day. The second call reports a neighbour day, which the
    // first call only highlighted.
    reactToTouch(location, false);
    reactToTouch(location, true);
    return true;
}

// MARK: Drawing

platform::Rect CQCalendarMonthTiles::rectForCellAtIndex(long index) const {
    // Cells run row by row, seven per row. Index 9 is row 1, column 2, at x = 92·F - 1 and y =
    // 39·F + 6, so the text starts six points below the cell's top.
    const long row = index / 7;
    const long column = index % 7;
    return platform::Rect::make(float(kCellWidth * float(column)) * F() - 1,
                                float(kCellHeight * float(row)) * F() + 6, kCellWidth * F(),
                                kCellHeight * F());
}

bool CQCalendarMonthTiles::isMarked(long cell) const {
    // marks_ is indexed by grid cell from the first grid date. Cells past its end are unmarked, so
    // an empty vector draws no marks.
    return cell >= 0 && std::size_t(cell) < marks_.size() && marks_[std::size_t(cell)];
}

void CQCalendarMonthTiles::drawTileInRect(platform::Canvas& canvas, platform::Rect rect, long day, bool mark,
                                          platform::Color color) const {
    const double width = rect.size.width;
    // The day number is centred horizontally at the rect's top. A mark is a bullet in the same
    // colour, 21 scaled points lower.
    canvas.drawText(std::to_string(day), {rect.origin.x + width / 2, rect.origin.y},
                    CQStyle::regularFontWithSize(20, true), color, platform::TextAnchor::Center);
    if (mark) {
        canvas.drawText("\u2022", {rect.origin.x + width / 2, rect.origin.y + 21 * F()},
                        CQStyle::regularFontWithSize(16, true), color, platform::TextAnchor::Center);
    }
}

void CQCalendarMonthTiles::draw(platform::Canvas& canvas, platform::Rect rect) {
    canvas.setFillColor(CQStyle::backgroundColor());
    canvas.fillRect(rect);
    // cell is shared with drawDay, which advances it after each tile, so the three loops fill
    // consecutive cells.
    long cell = 0;
    auto drawDay = [&](long day, platform::Color color) {
        drawTileInRect(canvas, rectForCellAtIndex(cell), day, isMarked(cell), color);
        ++cell;
    };
    // firstOfPrev_ stays -1 when the grid starts on the 1st, so no previous-month days are drawn.
    if (firstOfPrev_ >= 1) {
        for (long day = firstOfPrev_; day <= lastOfPrev_; ++day) {
            drawDay(day, CQStyle::dayOfOtherMonthColor());
        }
    }
    for (long day = 1; day <= daysInMonth_; ++day) {
        drawDay(day, day == today_ ? todayColor() : CQStyle::dayOfCurrentMonthColor());
    }
    // Next-month days fill out the last row. Three leading cells plus 30 days end at cell 33, so
    // days 1 and 2 are drawn to reach 35.
    for (long day = 1; cell % 7 != 0; ++day) {
        drawDay(day, CQStyle::dayOfOtherMonthColor());
    }
}

void CQCalendarMonthTiles::snapshot(nlohmann::json& node) {
    platform::View::snapshot(node);
    const auto fields = gmtFields(monthDate_);
    // The year and month are joined with a dash, and the month is padded to two digits, so month 3
    // reads "03".
    node["month"] =
        std::to_string(fields.year) + "-" + (fields.month < 10 ? "0" : "") + std::to_string(fields.month);
    auto marked = nlohmann::json::array();
    // Only cells inside the grid are listed, even if marks_ holds more entries.
    for (long cell = 0; cell < rows_ * 7; ++cell) {
        if (isMarked(cell)) {
            marked.push_back(cell);
        }
    }
    node["markedCells"] = marked;
    node["leadingCells"] = leadingCells();
    node["selectedDay"] = selectedDay_;
}
