/*
 * Checks the month grid of day tiles on its own: the first and last dates a grid spans for either
 * week start, month arithmetic across a year's end, how a touch becomes a reported day, the values
 * for today and for a selected day, and the marks a snapshot lists. The fixture pins the time zone
 * to GMT around each test. Its grids append every report their target receives to reports, oldest
 * first, and cells are addressed by index, seven to a row, through cellCentre.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

#include "core/CQScale.h"
#include "logging/CQCalendarMonthTiles.h"
#include "logging/LogDateTexts.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/GregorianCalendar.h"
#include "support/CoreTestSupport.h"
#include "support/TestEnvironment.h"

using ::testing::ElementsAre;

namespace {

class MonthGridTest : public FreshInstallation {
protected:
    void SetUp() override {
        // Set before the base SetUp, so whatever the installation starts already reads GMT and the
        // +0000 descriptions below match the dates gmt() builds.
        setenv("TZ", "GMT", 1);
        FreshInstallation::SetUp();
    }
    void TearDown() override {
        FreshInstallation::TearDown();
        // Cleared only after the base TearDown, the reverse of SetUp's order, so the zone holds
        // for the installation's whole life.
        unsetenv("TZ");
    }

    // Centre of a cell of the grid.
    static platform::Point cellCentre(long index) {
        // A cell is 46 by 39 points, scaled by the screen factor, and its centre lies 23 and 19
        // points in; index 8 is column 1 of row 1, giving (69F, 58F).
        const double F = CQScale::factor();
        return {(46 * double(index % 7) + 23) * F, (39 * double(index / 7) + 19) * F};
    }

    // Grids are built with no marks and, unless told otherwise, with Sunday as the first day of
    // the week.
    std::shared_ptr<CQCalendarMonthTiles> grid(platform::Date month, bool sunday = true) {
        auto tiles = CQCalendarMonthTiles::initWithMonth(month, {}, sunday);
        // A report holds one number for a day of the shown month and two for a day of a
        // neighbouring month, as the touch tests show.
        tiles->setTarget([this](const std::vector<long>& report) { reports.push_back(report); });
        return tiles;
    }

    std::vector<std::vector<long>> reports;
};

TEST_F(MonthGridTest, GridRangesFollowTheWeekStart) {
    struct Case {
        int year, month;
        bool sunday;
        std::string first, last;
        long rows;
    };
    // In January 2022, which starts on a Saturday, a Sunday grid leads with 26 to 31 December; 6 +
    // 31 days need 6 rows, whose 42nd cell is 5 February.
    const Case cases[] = {
        {2015, 2, true, "2015-02-01", "2015-02-28", 4},   // the 1st a Sunday, 28 days
        {2021, 2, false, "2021-02-01", "2021-02-28", 4},  // the 1st a Monday
        {2022, 1, true, "2021-12-26", "2022-02-05", 6},   // the 1st a Saturday, 31 days
        {2022, 1, false, "2021-12-27", "2022-02-06", 6},
        {2022, 5, false, "2022-04-25", "2022-06-05", 6},  // the 1st a Sunday
        {2022, 4, true, "2022-03-27", "2022-04-30", 5},   // ends on a Saturday
        {2022, 4, false, "2022-03-28", "2022-05-01", 5},
        {2024, 2, true, "2024-01-28", "2024-03-02", 5},   // leap year
        {2026, 12, true, "2026-11-29", "2027-01-02", 5},  // into the next year
    };
    for (const auto& c : cases) {
        const auto month = gmt(c.year, c.month, 1);
        // The 17th at 13:00 is passed on purpose: the range must follow only the month, whatever
        // day and time within it are given.
        const auto [first, last] =
            CQCalendarMonthTiles::rangeOfDatesInMonthGrid(gmt(c.year, c.month, 17, 13), c.sunday);
        EXPECT_EQ(LogDateTexts::description(first), c.first + " 00:00:00 +0000") << c.year << "-" << c.month;
        EXPECT_EQ(LogDateTexts::description(last), c.last + " 00:00:00 +0000") << c.year << "-" << c.month;
        // The row count comes from a grid built on the 1st and must agree with the range worked
        // out from a mid-month date.
        EXPECT_EQ(grid(month, c.sunday)->rows(), c.rows)
            << c.year << "-" << c.month << " sunday " << c.sunday;
    }
}

TEST_F(MonthGridTest, MonthDatesRollOverTheYear) {
    EXPECT_EQ(CQCalendarMonthTiles::nextMonth(gmt(2026, 12, 1)), gmt(2027, 1, 1));
    EXPECT_EQ(CQCalendarMonthTiles::previousMonth(gmt(2026, 1, 1)), gmt(2025, 12, 1));
    EXPECT_EQ(CQCalendarMonthTiles::firstOfMonth(gmt(2026, 3, 31, 23, 59, 59)), gmt(2026, 3, 1));
}

TEST_F(MonthGridTest, TouchesReportShownDaysAtOnceAndNeighbourDaysOnlyWhenLifted) {
    // With Sunday first, cells 0 to 5 are 26 to 31 December, so cell 7 is 2 January and cell 40 is
    // 4 February.
    auto tiles = grid(gmt(2022, 1, 1));  // 26-31 Dec, then January from cell 6
    // A touch down on a shown day is reported at once; moving to cell 8 reports 3, and lifting on
    // that same day adds nothing.
    tiles->reactToTouch(cellCentre(7), false);
    tiles->reactToTouch(cellCentre(8), false);
    tiles->reactToTouch(cellCentre(8), true);
    EXPECT_THAT(reports, ElementsAre(ElementsAre(2), ElementsAre(3))) << "each new day once";

    reports.clear();
    // A day of a neighbouring month is reported only when the finger lifts; until then the circle
    // shows faintly and today's marker is hidden.
    tiles->reactToTouch(cellCentre(40), false);
    EXPECT_TRUE(reports.empty()) << "a finger down on a day of February shows only the faint circle";
    EXPECT_DOUBLE_EQ(tiles->selectedCircleView()->alpha(), 0.1);
    EXPECT_TRUE(tiles->currentDay()->isHidden());
    tiles->reactToTouch(cellCentre(40), true);
    tiles->reactToTouch(cellCentre(1), true);
    // Lifting on cell 40 reports 4 with a second number 2; lifting on cell 1, 27 December, reports
    // 27 with 0.
    EXPECT_THAT(reports, ElementsAre(ElementsAre(4, 2), ElementsAre(27, 0)));

    reports.clear();
    // A lift on a shown day is reported even with no touch down before it, and it puts the circle
    // and today's marker back.
    tiles->reactToTouch(cellCentre(10), true);
    EXPECT_THAT(reports, ElementsAre(ElementsAre(5)));
    EXPECT_DOUBLE_EQ(tiles->selectedCircleView()->alpha(), 1) << "the faint circle is restored";
    EXPECT_FALSE(tiles->currentDay()->isHidden());
}

TEST_F(MonthGridTest, TheStripBelowTheLastRowAndTouchesOutsideTheGrid) {
    // April 2022 starts on a Friday, so cells 0 to 4 are 27 to 31 March and cell 28, column 0 of
    // the fifth row, is 24 April.
    auto tiles = grid(gmt(2022, 4, 1));  // 5 rows, 27 March to 30 April
    const auto height = tiles->bounds().height();
    // A point just above the bottom edge, below the last row's cells, counts as that row; points
    // below the grid or left of it report nothing.
    tiles->reactToTouch({10, height - 0.2}, true);
    tiles->reactToTouch({10, height + 5}, true);
    tiles->reactToTouch({-1, 10}, true);
    EXPECT_THAT(reports, ElementsAre(ElementsAre(24)));
}

TEST_F(MonthGridTest, MondayFirstGridStartingOnASundayCountsSixLeadingDays) {
    // With Monday first, 1 May 2022, a Sunday, lands in cell 6 after 25 to 30 April.
    auto tiles = grid(gmt(2022, 5, 1), false);
    tiles->reactToTouch(cellCentre(6), true);
    tiles->reactToTouch(cellCentre(7), true);
    tiles->reactToTouch(cellCentre(0), true);
    EXPECT_THAT(reports, ElementsAre(ElementsAre(1), ElementsAre(2), ElementsAre(25, 0)));
}

TEST_F(MonthGridTest, SelectedDateKeepsTheLocalTimeOfDayInItsGmtFields) {
    platform::Clock::useVirtualTime(gmt(2026, 3, 2, 21, 5, 9));
    auto tiles = grid(gmt(2026, 3, 1));
    EXPECT_FALSE(tiles->dateSelected());
    // The selected date takes the virtual clock's time of day, 21:05:09, on the chosen day of the
    // shown month.
    tiles->selectDay(14);
    ASSERT_TRUE(tiles->dateSelected());
    EXPECT_EQ(LogDateTexts::description(*tiles->dateSelected()), "2026-03-14 21:05:09 +0000");
    EXPECT_EQ(tiles->today(), 2);
    // April's grid starts on 29 March and does not show 2 March; its today() is -5.
    EXPECT_EQ(grid(gmt(2026, 4, 1))->today(), -5);
    tiles->selectDay(2);
    // Today's day draws the circle in a colour of its own; any other day draws it dark gray.
    EXPECT_EQ(tiles->selectedCircleView()->circleColor(), platform::Color::rgb(0.937, 0.353, 0.157));
    tiles->selectDay(3);
    EXPECT_EQ(tiles->selectedCircleView()->circleColor(), platform::Color::darkGray());
}

TEST_F(MonthGridTest, AShortMarksListReadsAsUnmarked) {
    // Only two marks for a grid of 35 cells: cell 1 is marked, and every cell past the list's end
    // reads as unmarked.
    auto tiles = CQCalendarMonthTiles::initWithMonth(gmt(2022, 4, 1), {false, true}, true);
    nlohmann::json node;
    tiles->snapshot(node);
    EXPECT_EQ(node["markedCells"], nlohmann::json::array({1}));
}

}  // namespace
