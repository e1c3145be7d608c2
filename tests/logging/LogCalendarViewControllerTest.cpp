/*
 * Checks the Logs calendar under a virtual clock set to 18 March 2026. It covers the rows listed
 * for a chosen day, the day marks of a month grid, paging between months and the timing of arrow
 * taps against the slide animation, and the detail page each row opens on phone and tablet. It
 * also covers mailing the exported CSV file, the failure shown when that file cannot be written,
 * and what the calendar says when another program's lock keeps it from reading. The fixture's
 * select reproduces a user's day tap, and pushedDetails settles pending work before reading the
 * top of the navigation stack.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <utility>

#include "LogScreenTest.h"
#include "core/HeldWriteLock.h"
#include "core/ReadFailure.h"
#include "core/SQLiteConnection.h"
#include "logging/LogDateTexts.h"
#include "logging/LogExerciseViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/GregorianCalendar.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Device.h"
#include "platform/services/MailComposer.h"
#include "platform/services/MailOutbox.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Event.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SplitViewController.h"
#include "support/CoreTestSupport.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

class LogCalendarTest : public LogScreenTest {
protected:
    void SetUp() override {
        LogScreenTest::SetUp();
        // Every test sees today as 18 March 2026, 10:00 GMT, and the dates below are chosen around
        // that day.
        platform::Clock::useVirtualTime(gmt(2026, 3, 18, 10));
    }

    // Both steps are needed: the month view's own selection, and the delegate callback a tap would
    // send, which loads the day's rows.
    void select(platform::Date date) {
        calendar_->monthView->selectDate(date);
        calendar_->calendarMonthViewDidSelectDate(*calendar_->monthView, date);
    }

    std::shared_ptr<LogExerciseViewController> pushedDetails() {
        // The push of the details happens in pending work, so the stack is only read after
        // settling.
        settle();
        return std::dynamic_pointer_cast<LogExerciseViewController>(navigation_->topViewController());
    }
};

TEST_F(LogCalendarTest, DayRowsFollowTheWorkoutsAndTheSetsOutsideWorkouts) {
    const std::string outside = LogCalendarViewController::kPlaceholderWorkout;
    insertLog({.exercise = "Curl", .workout = outside, .date = "2026-03-02 09:00:00 +0000"});
    insertLog({.exercise = "Bench", .workout = "Push", .date = "2026-03-03 09:00:00 +0000"});
    insertLog({.exercise = "Row", .workout = "Pull", .date = "2026-03-04 09:00:00 +0000"});
    insertLog({.exercise = "Plank", .workout = "LOGS", .date = "2026-03-04 10:00:00 +0000"});
    insertLog({.exercise = "Bench", .workout = "Push", .date = "2026-03-05 09:00:00 +0000"});
    insertLog({.exercise = "Curl", .workout = outside, .date = "2026-03-05 18:00:00 +0000"});
    showCalendar();
    // Day 2 holds only a placeholder set and shows one LOGS row, and day 5 shows that row before
    // Push. Day 4 has no placeholder set yet shows two LOGS rows, the second being the workout
    // actually named LOGS, then Pull. Day 6 has no sets and no rows.
    const struct {
        int day;
        std::vector<std::string> rows;
    } cases[] = {
        {2, {"LOGS"}}, {3, {"Push"}}, {4, {"LOGS", "LOGS", "Pull"}}, {5, {"LOGS", "Push"}}, {6, {}},
    };
    for (const auto& c : cases) {
        select(gmt(2026, 3, c.day, 12));
        EXPECT_EQ(dayRows(), c.rows) << "day " << c.day;
    }

    select(gmt(2026, 3, 4, 12));
    ASSERT_TRUE(calendar_->tableView->userSelectRow({0, 1}));
    auto details = pushedDetails();
    ASSERT_TRUE(details) << "a workout named LOGS is a workout";
    EXPECT_EQ(details->workoutName, "LOGS");
    EXPECT_TRUE(details->workoutSet);
    // The details title is the day as a short weekday and date.
    EXPECT_EQ(details->title(), "Wed, 3/4/26");
}

TEST_F(LogCalendarTest, TheLogsRowOpensEveryPlaceholderFreeSetOfTheDay) {
    insertLog({.exercise = "Curl",
               .workout = LogCalendarViewController::kPlaceholderWorkout,
               .date = "2026-03-02 09:00:00 +0000"});
    showCalendar();
    select(gmt(2026, 3, 2, 12));
    ASSERT_TRUE(calendar_->tableView->userSelectRow({0, 0}));
    auto details = pushedDetails();
    ASSERT_TRUE(details);
    // The LOGS row opens the day with no workout: no name, workoutSet false, and the exercises of
    // that day.
    EXPECT_FALSE(details->workoutSet);
    EXPECT_FALSE(details->workoutName);
    EXPECT_EQ(LogDateTexts::dayKey(*details->dateSelected), "2026-03-02");
    EXPECT_THAT(details->exerciseNames, ElementsAre("Curl"));
}

TEST_F(LogCalendarTest, MarksCoverEveryGridDayIncludingTheLastOne) {
    insertLog({.exercise = "Bench", .date = "2026-03-03 09:00:00 +0000"});
    insertLog({.exercise = "Bench", .date = "2026-04-04 23:59:59 +0000"});  // last cell of March's grid
    insertLog({.exercise = "Bench", .date = "2026-04-05 00:00:00 +0000"});
    showCalendar();
    const auto& marks = calendar_->dateMarksArray;
    ASSERT_EQ(marks.size(), 35u) << "1 March 2026 is a Sunday: five rows to 4 April";
    std::vector<long> marked;
    for (std::size_t cell = 0; cell < marks.size(); ++cell) {
        if (marks[cell]) {
            marked.push_back(long(cell));
        }
    }
    // Cell 2 is 3 March and cell 34 is 4 April. A set at 23:59:59 on the grid's last day still
    // marks that cell, while 5 April lies past the grid and marks nothing.
    EXPECT_THAT(marked, ElementsAre(2, 34));
}

TEST_F(LogCalendarTest, PagingSelectsTheFirstDayAndComingBackReselectsTheLastDay) {
    insertLog({.exercise = "Bench", .workout = "Push", .date = "2026-04-01 09:00:00 +0000"});
    insertLog({.exercise = "Squat", .workout = "Legs", .date = "2026-03-20 09:00:00 +0000"});
    showCalendar();
    EXPECT_EQ(calendar_->monthView->currentTile->selectedDay(), 18) << "today";
    calendar_->monthView->changeMonth(calendar_->monthView->rightArrow);
    // 0.6 s of virtual time lets the month slide end before the page is read.
    platform::Clock::advance(0.6);
    settle();
    EXPECT_EQ(calendar_->monthView->monthYear->text(), "April 2026");
    EXPECT_THAT(dayRows(), ElementsAre("Push"));
    const double calendarBottom =
        calendar_->monthView->frame().origin.y + calendar_->monthView->frame().height();
    // After paging, the day table must sit directly below the month view.
    EXPECT_DOUBLE_EQ(calendar_->tableView->frame().origin.y, calendarBottom);

    select(gmt(2026, 4, 1, 12));
    ASSERT_TRUE(calendar_->tableView->userSelectRow({0, 0}));
    ASSERT_TRUE(pushedDetails());
    ASSERT_TRUE(driver_->back());
    settle();
    EXPECT_EQ(calendar_->monthView->monthYear->text(), "April 2026");
    // Coming back from the details keeps April and its selected first day, instead of returning to
    // today.
    EXPECT_EQ(calendar_->monthView->currentTile->selectedDay(), 1);

    // The left bar button goes back to March, where the 18th is selected again.
    ASSERT_TRUE(driver_->tap(calendar_->navigationItem()->leftBarButtonItem()->view()->id()));
    EXPECT_EQ(calendar_->monthView->monthYear->text(), "March 2026");
    EXPECT_EQ(calendar_->monthView->currentTile->selectedDay(), 18);
}

// The animation in the tree that ends last, as {seconds left, serial}.
std::pair<double, long> lastEndingAnimation(const nlohmann::json& node) {
    // The search starts at −1, so a tree without animations gives a negative time. Seconds left
    // are delay + duration − elapsed. The pairs compare by time first, and a tie goes to the
    // larger serial. Children are walked recursively.
    std::pair<double, long> last{-1, 0};
    for (const auto& animation : node.value("viewAnimations", nlohmann::json::array())) {
        const double left = animation["delay"].get<double>() + animation["duration"].get<double>() -
                            animation["elapsed"].get<double>();
        last = std::max(last, {left, animation["serial"].get<long>()});
    }
    for (const auto& child : node.value("children", nlohmann::json::array())) {
        last = std::max(last, lastEndingAnimation(child));
    }
    return last;
}

// The page may have drawn the slide out before the program's end of it is due: an arrow tap made
// then names the slide, and pages once the program has ended it. A tap that names nothing is
// refused while the slide runs.
TEST_F(LogCalendarTest, AnArrowTapMadeAfterTheDrawnSlideComesAfterTheSlidesEnd) {
    showCalendar();
    settle();
    const auto arrow = calendar_->monthView->rightArrow->id();
    ASSERT_TRUE(driver_->tap(arrow)) << driver_->lastResult().reason;
    EXPECT_EQ(calendar_->monthView->monthYear->text(), "April 2026");
    // The last-ending animation is taken to be the month slide, and its serial lets the next tap
    // name it.
    const auto [left, slide] = lastEndingAnimation(driver_->tree());
    ASSERT_GT(left, 0) << "the slide runs";
    // A plain tap during the slide is refused, and the month stays April.
    EXPECT_FALSE(driver_->tap(arrow));

    // The due end is computed before the tap, so the clock can be compared with it afterwards. The
    // driver advances virtual time by exactly the seconds left, then pages to May.
    const auto end = platform::Clock::now().addingSeconds(left);
    const auto answer = driver_->apply(
        platform::Event::fromJson({{"type", "tap"}, {"id", arrow}, {"afterAnimation", slide}}));
    EXPECT_TRUE(answer.accepted) << answer.reason;
    EXPECT_EQ(calendar_->monthView->monthYear->text(), "May 2026");
    EXPECT_DOUBLE_EQ(platform::Clock::now().secondsSince1970, end.secondsSince1970)
        << "the tap came when the slide's end was due";
}

TEST_F(LogCalendarTest, OnTheTabletADayOfLooseSetsOpensInTheDetailPaneAtOnce) {
    // The tablet device is set before the controllers are built.
    platform::Device::setCurrent(platform::Device::tablet());
    insertLog({.exercise = "Curl",
               .workout = LogCalendarViewController::kPlaceholderWorkout,
               .date = "2026-03-02 09:00:00 +0000"});
    insertLog({.exercise = "Bench", .workout = "Push", .date = "2026-03-03 09:00:00 +0000"});
    calendar_ = std::make_shared<LogCalendarViewController>(true);
    auto detail = std::make_shared<LogExerciseViewController>();
    auto split = platform::SplitViewController::create();
    // Calendar and detail each get their own navigation controller in a split view. Choosing a day
    // then fills the existing detail controller directly, with no push.
    split->setViewControllers(
        {platform::NavigationController::create(calendar_), platform::NavigationController::create(detail)});
    window_->setRootViewController(split);
    settle();
    select(gmt(2026, 3, 2, 12));
    // A day with only placeholder sets gives a detail without a workout, listing Curl; the next
    // day, a Push day, sets the workout and its title.
    EXPECT_FALSE(detail->workoutSet);
    EXPECT_THAT(detail->exerciseNames, ElementsAre("Curl"));
    select(gmt(2026, 3, 3, 12));
    EXPECT_TRUE(detail->workoutSet);
    EXPECT_EQ(detail->workoutName, "Push");
    EXPECT_EQ(detail->title(), "Push");
}

TEST_F(LogCalendarTest, ExportMailsTheFileAndRemovesItWhenTheComposerCloses) {
    platform::MailComposer::setCanSendMail(true);
    insertLog({.exercise = "Bench", .date = "2026-03-03 09:00:00 +0000", .notes = "felt \"easy\", light"});
    showCalendar();
    ASSERT_TRUE(driver_->tap(calendar_->exportButton->view()->id()));
    // Virtual time is advanced 0.1 s before settling, so the export's pending work runs.
    platform::Clock::advance(0.1);
    settle();
    auto composer = std::dynamic_pointer_cast<platform::MailComposer>(navigation_->presentedViewController());
    ASSERT_TRUE(composer);
    const auto csv = platform::FileLocations::documents() / "Kelvaro.csv";
    EXPECT_TRUE(std::filesystem::exists(csv));
    // The CSV file is readable and writable by its owner and readable by its group, with no other
    // permission bits.
    EXPECT_EQ(std::filesystem::status(csv).permissions(), std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_write |
                                                              std::filesystem::perms::group_read);
    // Sending closes the composer, removes the file and leaves exactly one message in the outbox.
    // That message carries the subject text and the CSV as an octet-stream attachment.
    composer->send();
    settle();
    EXPECT_FALSE(navigation_->presentedViewController());
    EXPECT_FALSE(std::filesystem::exists(csv));
    const auto messages = platform::MailOutbox::messages(platform::MailOutbox::outboxFolder());
    ASSERT_EQ(messages.size(), 1u);
    const auto eml = platform::FileContents::read(messages.front());
    ASSERT_TRUE(eml);
    const std::string text(eml->begin(), eml->end());
    EXPECT_THAT(text, HasSubstr("Kelvaro Logs"));
    EXPECT_THAT(text, HasSubstr("application/octet-stream"));
    EXPECT_THAT(text, HasSubstr("Kelvaro.csv"));
}

TEST_F(LogCalendarTest, AnExportFileThatCannotBeWrittenIsNotMailedAndTheFailureIsShown) {
    platform::MailComposer::setCanSendMail(true);
    insertLog({.exercise = "Bench", .date = "2026-03-03 09:00:00 +0000"});
    // A folder that is not empty stands where the file belongs, so the file cannot be made.
    const auto csv = platform::FileLocations::documents() / "Kelvaro.csv";
    // The folder holds a child, so the file cannot simply replace it.
    std::filesystem::create_directories(csv / "in the way");
    showCalendar();
    ASSERT_TRUE(driver_->tap(calendar_->exportButton->view()->id()));
    platform::Clock::advance(0.1);
    settle();
    EXPECT_FALSE(std::dynamic_pointer_cast<platform::MailComposer>(navigation_->presentedViewController()));
    // Instead of a composer, an alert shows the failure; its OK button dismisses it, and nothing
    // is mailed.
    EXPECT_TRUE(driver_->shows("An error occurred during export. Please try again."));
    ASSERT_TRUE(driver_->alertActionTitled("OK")) << driver_->lastResult().reason;
    settle();
    EXPECT_FALSE(navigation_->presentedViewController());
    EXPECT_THAT(platform::MailOutbox::messages(platform::MailOutbox::outboxFolder()), IsEmpty());
}

TEST_F(LogCalendarTest, NoMailAccountLeavesNoComposer) {
    platform::MailComposer::setCanSendMail(false);
    showCalendar();
    // exportLogs is called directly here; without a mail account it presents nothing.
    calendar_->exportLogs();
    platform::Clock::advance(0.1);
    settle();
    EXPECT_FALSE(navigation_->presentedViewController());
    EXPECT_TRUE(std::filesystem::exists(platform::FileLocations::documents() / "Kelvaro.csv"))
        << "the file stays until the next export";
}

// Another program holds the file, readers shut out, as the Logs tab opens: the calendar says that
// it could not read instead of showing today as a day without workouts. Once the lock has gone,
// the day shows its workout.
TEST_F(LogCalendarTest, ADayThatCouldNotBeReadSaysSo) {
    insertLog({.exercise = "Bench", .workout = "Push", .date = "2026-03-18 09:00:00 +0000"});
    {
        // Readers are shut out while the calendar first opens, and the lock is released at the end
        // of this block.
        const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        showCalendar();
        // Today's rows are empty because the read failed, and the status says so instead of
        // showing an empty day.
        EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
        EXPECT_THAT(dayRows(), IsEmpty());
    }
    // Once the status messages have passed, choosing the day again reads it and clears the status.
    waitOutStatusMessages();
    select(gmt(2026, 3, 18, 12));
    EXPECT_THAT(dayRows(), ElementsAre("Push"));
    EXPECT_EQ(statusMessage(), "");
}

// Today was chosen on this page while another page's action waited for another program's lock
// and gave up: once that action has been answered, the choice waits for the lock itself, the lock
// goes meanwhile, and the day shows its workout.
TEST_F(LogCalendarTest, ADayChosenWhileAnotherActionWaitsForALockWaitsForItItself) {
    insertLog({.exercise = "Bench", .workout = "Push", .date = "2026-03-18 09:00:00 +0000"});
    showCalendar();
    // Selecting the 17th first makes the later choice of the 18th a change of day.
    select(gmt(2026, 3, 17, 12));
    std::optional<HeldWriteLock> lock(std::in_place, databaseFile(), HeldWriteLock::Readers::ShutOut);
    ASSERT_TRUE(lock->isHeld());
    // Posted to the main run loop, the choice of today is queued behind the other page's action
    // below.
    platform::RunLoop::main().post([&] { select(gmt(2026, 3, 18, 12)); });
    std::thread release;
    // The other page's read fails under the lock. Before returning, it starts a thread that drops
    // the lock 100 ms later, so the queued choice finds the lock still held and must wait for it
    // itself.
    platform::RunLoop::main().performAndAwaitItsWork([&] {
        SQLiteConnection otherPage;
        EXPECT_FALSE(otherPage.open(databaseFile()) && otherPage.execute("SELECT count(*) FROM LOG"));
        release = std::thread([&lock] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            lock.reset();
        });
    });
    // Running the queue lets the choice wait out the lock. The thread holds a reference to lock,
    // so it is joined before lock leaves scope. The day must then show Push with no failure
    // message.
    platform::RunLoop::main().runUntilIdle();
    release.join();
    EXPECT_THAT(dayRows(), ElementsAre("Push"));
    EXPECT_EQ(statusMessage(), "");
}

}  // namespace

TEST_F(LogCalendarTest, TheCalendarOpensOnToday) {
    showCalendar();
    settle();
    // On opening, the month view selects today, and the app delegate's myDate is set to today as
    // well.
    const auto selected = calendar_->monthView->dateSelected();
    ASSERT_TRUE(selected.has_value());
    EXPECT_EQ(LogDateTexts::dayKey(*selected), "2026-03-18");
    EXPECT_EQ(LogDateTexts::dayKey(Kelvaro2AppDelegate::sharedDelegate()->myDate), "2026-03-18");
}
