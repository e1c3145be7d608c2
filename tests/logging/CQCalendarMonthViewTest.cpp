/*
 * Checks the month view that frames the grid: its month and year title, paging by the arrows with
 * a timed slide, what it asks and tells its owner, jumps to a date, an owner's refusal, and
 * weekday names that follow the week start and the language. RecordingOwner stands in as both
 * delegate and data source. In order, it keeps each selection and month change it hears, the
 * view's height at each change and each date range it is asked marks for. The fixture pins GMT and
 * a virtual clock at 10 December 2026, 15:00, so each new view opens on December 2026.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/CQScale.h"
#include "logging/CQCalendarMonthView.h"
#include "logging/LogDateTexts.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/GregorianCalendar.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "support/CoreTestSupport.h"
#include "support/TestEnvironment.h"

using ::testing::ElementsAre;

namespace {

// Records what the month view tells its owner, in order, with the view's height at each month change.
class RecordingOwner : public CQCalendarMonthViewDelegate, public CQCalendarMonthViewDataSource {
public:
    // Each selection is kept with its full date and time, so tests can tell it apart from the
    // month change that may follow.
    void calendarMonthViewDidSelectDate(CQCalendarMonthView&, platform::Date date) override {
        calls.push_back("select " + LogDateTexts::description(date));
    }
    bool calendarMonthViewMonthShouldChange(CQCalendarMonthView&, platform::Date, bool) override {
        // Every proposed change gets this one answer; false must leave the view on its month with
        // nothing told.
        return allowChanges;
    }
    void calendarMonthViewMonthDidChange(CQCalendarMonthView& view, platform::Date date,
                                         bool animated) override {
        calls.push_back("month " + LogDateTexts::description(date) + (animated ? " animated" : ""));
        // Read inside the callback, so a test sees whether the view took its new height before
        // telling the owner.
        heights.push_back(view.frame().height());
    }
    std::vector<bool> calendarMonthViewMarksFromDate(CQCalendarMonthView&, platform::Date from,
                                                     platform::Date to) override {
        ranges.push_back(LogDateTexts::dayKey(from) + " " + LogDateTexts::dayKey(to));
        // No marks at all, which the grid reads as every cell unmarked.
        return {};
    }

    bool allowChanges = true;
    std::vector<std::string> calls;
    std::vector<double> heights;
    std::vector<std::string> ranges;
};

class MonthViewTest : public FreshInstallation {
protected:
    void SetUp() override {
        setenv("TZ", "GMT", 1);
        FreshInstallation::SetUp();
        platform::Clock::useVirtualTime(gmt(2026, 12, 10, 15));
    }
    void TearDown() override {
        FreshInstallation::TearDown();
        unsetenv("TZ");
    }

    std::shared_ptr<CQCalendarMonthView> makeView(bool sunday = true) {
        // The view opens on the month of the virtual now.
        auto view = CQCalendarMonthView::initWithSundayAsFirst(sunday);
        view->setDelegate(owner);
        view->setDataSource(owner);
        return view;
    }

    static std::vector<std::string> weekdayNames(CQCalendarMonthView& view) {
        std::vector<std::string> names;
        for (const auto& subview : view.subviews()) {
            // Only labels carrying the weekday tag are taken, in subview order, which is the order
            // the names are checked in.
            if (subview->tag() == CQCalendarMonthView::kWeekdayLabelTag) {
                names.push_back(std::static_pointer_cast<platform::Label>(subview)->text());
            }
        }
        return names;
    }

    std::shared_ptr<RecordingOwner> owner = std::make_shared<RecordingOwner>();
};

TEST_F(MonthViewTest, PagingAcrossTheYearNamesTheNewYearAndFollowsTheRowCount) {
    auto view = makeView();
    EXPECT_EQ(view->monthYear->text(), "December 2026");
    // The grid built at creation asks the data source for nothing; only grids made by paging do.
    EXPECT_TRUE(owner->ranges.empty()) << "the first grid asks for no marks";
    const double F = CQScale::factor();
    // December 2026 starts on a Tuesday: 29 and 30 November plus 31 days fill 5 rows, so the view
    // is 43 header points plus 5 × 39 + 1 grid points, all scaled, plus 2.
    EXPECT_DOUBLE_EQ(view->frame().height(), 43 * F + (5 * 39 + 1) * F + 2);

    view->changeMonth(view->rightArrow);
    EXPECT_EQ(view->monthYear->text(), "January 2027");
    EXPECT_THAT(owner->calls, ElementsAre("month 2027-01-01 00:00:00 +0000 animated"));
    // January 2027 starts on a Friday: 27 to 31 December, 31 days, then 1 to 6 February fill 42
    // cells in 6 rows.
    EXPECT_THAT(owner->ranges, ElementsAre("2026-12-27 2027-02-06"));
    EXPECT_DOUBLE_EQ(owner->heights.back(), 43 * F + (6 * 39 + 1) * F) << "the new height is already set";
    EXPECT_FALSE(view->isUserInteractionEnabled()) << "no touches while the grid slides";
    // The loop runs what was queued; the slide's end still waits for the clock to reach 0.5 s.
    platform::RunLoop::main().runUntilIdle();
    platform::Clock::advance(0.49);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(view->isUserInteractionEnabled()) << "the slide lasts 0.1 s + 0.4 s";
    EXPECT_EQ(view->tileBox->subviews().size(), 2u) << "the outgoing grid slides out";
    // The last hundredth of a second ends the slide, which lets touches in again and removes the
    // outgoing grid.
    platform::Clock::advance(0.01);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(view->isUserInteractionEnabled());
    EXPECT_EQ(view->tileBox->subviews().size(), 1u) << "the outgoing grid is gone";

    view->changeMonth(view->leftArrow);
    // Two steps back from January cross the year into November 2026.
    view->changeMonth(view->leftArrow);
    EXPECT_EQ(view->monthYear->text(), "November 2026");
}

TEST_F(MonthViewTest, LiftingOnANeighbourDayPagesAndReportsThatDay) {
    auto view = makeView();
    const double F = CQScale::factor();
    // Column 5 of row 4 is cell 33: cells 0 and 1 are 29 and 30 November and cells 2 to 32
    // December, so cell 33 is 1 January.
    view->currentTile->reactToTouch({(46 * 5 + 23) * F, (4 * 39 + 19) * F}, true);  // 1 January
    EXPECT_THAT(owner->calls,
                ElementsAre("select 2027-01-01 00:00:00 +0000", "month 2027-01-01 00:00:00 +0000 animated"));
    EXPECT_EQ(view->currentTile->selectedDay(), 1);
    EXPECT_EQ(view->monthYear->text(), "January 2027");
}

TEST_F(MonthViewTest, DateJumpsTellOnlyAMonthChange) {
    auto view = makeView();
    // A date within the shown month selects its day and tells the owner nothing.
    view->selectDate(gmt(2026, 12, 24, 18));
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_EQ(view->currentTile->selectedDay(), 24);

    view->selectDate(gmt(2027, 1, 3, 18));
    // A date of another month tells only the month change, not animated, with the date as given,
    // hour included.
    EXPECT_THAT(owner->calls, ElementsAre("month 2027-01-03 18:00:00 +0000"));
    EXPECT_EQ(view->monthYear->text(), "January 2027");
    EXPECT_EQ(view->currentTile->selectedDay(), 3);

    view->reload();
    // Reloading rebuilds the grid on the same month, without a selection.
    EXPECT_FALSE(view->dateSelected()) << "a reloaded grid has no selection";
    EXPECT_EQ(view->monthYear->text(), "January 2027");
}

TEST_F(MonthViewTest, AnOwnerThatRefusesKeepsTheMonth) {
    owner->allowChanges = false;
    auto view = makeView();
    view->changeMonth(view->rightArrow);
    // The arrow and the date jump are both put to the owner first and both refused.
    view->selectDate(gmt(2027, 5, 1));
    EXPECT_EQ(view->monthYear->text(), "December 2026");
    EXPECT_TRUE(owner->calls.empty());
}

TEST_F(MonthViewTest, WeekdayNamesFollowTheWeekStartAndTheLanguage) {
    EXPECT_THAT(weekdayNames(*makeView(true)), ElementsAre("Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"));
    // Set after the first view is made, so that view keeps its English names.
    platform::Locale::setCurrent(platform::Locale::withIdentifier("de_DE"));
    auto view = makeView(false);
    EXPECT_THAT(weekdayNames(*view), ElementsAre("Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa.", "So."));
    EXPECT_EQ(view->monthYear->text(), "Dezember 2026");
}

}  // namespace
