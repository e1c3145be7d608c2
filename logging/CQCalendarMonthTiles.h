#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "logging/CQCalendarCircleView.h"
#include "platform/foundation/Date.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The day grid of one month: seven columns from Sunday or Monday, 4 to 6 rows, neighbour days
// in the first and last row. It draws every day number and mark itself; the one subview is the
// selection circle. Month dates and grid dates are midnight GMT.
class CQCalendarMonthTiles : public platform::View {
public:
    // [day] for a day of the shown month, [day, portion] for one of the previous (0) or next (2).
    using Action = std::function<void(const std::vector<long>&)>;

    CQCalendarMonthTiles(platform::Date month, std::vector<bool> marks, bool startDayOnSunday);
    static std::shared_ptr<CQCalendarMonthTiles> initWithMonth(platform::Date month, std::vector<bool> marks,
                                                               bool startDayOnSunday);
    std::string typeName() const override { return "CQCalendarMonthTiles"; }

    // The first and the last grid date of the month of any date in it.
    static std::pair<platform::Date, platform::Date> rangeOfDatesInMonthGrid(platform::Date date,
                                                                             bool startOnSunday);
    static platform::Date firstOfMonth(platform::Date date);
    static platform::Date nextMonth(platform::Date monthDate);
    static platform::Date previousMonth(platform::Date monthDate);

    void setTarget(Action action) { action_ = std::move(action); }
    void selectDay(long day);
    // The selected day of the shown month at the current local time of day, in its GMT fields.
    std::optional<platform::Date> dateSelected() const;
    platform::Date monthDate() const { return monthDate_; }
    const std::vector<bool>& marks() const { return marks_; }
    long selectedDay() const { return selectedDay_; }
    long selectedPortion() const { return selectedPortion_; }
    long today() const { return today_; }
    long rows() const { return rows_; }
    const std::shared_ptr<CQCalendarCircleView>& selectedCircleView() const { return selectedCircleView_; }
    const std::shared_ptr<platform::Label>& currentDay() const { return currentDay_; }

    platform::Rect rectForCellAtIndex(long index) const;
    // A touch at a point of the grid; down is true when the finger lifts.
    void reactToTouch(platform::Point location, bool down);

    void draw(platform::Canvas& canvas, platform::Rect rect) override;
    bool handleTap(platform::Point location) override;
    void snapshot(nlohmann::json& node) override;

private:
    long leadingCells() const;
    bool isMarked(long cell) const;
    void drawTileInRect(platform::Canvas& canvas, platform::Rect rect, long day, bool mark,
                        platform::Color color) const;
    void placeCircleOverCell(long row, long column);
    void showCircleFor(long day, long portion);

    platform::Date monthDate_;
    std::vector<bool> marks_;
    bool startOnSunday_;
    int firstWeekday_ = 1;
    long daysInMonth_ = 0;
    long firstOfPrev_ = -1;
    long lastOfPrev_ = 0;
    long today_ = -5;
    long rows_ = 0;
    long selectedDay_ = 0;
    long selectedPortion_ = 1;
    Action action_;
    std::shared_ptr<CQCalendarCircleView> selectedCircleView_;
    std::shared_ptr<platform::Label> currentDay_;
};
