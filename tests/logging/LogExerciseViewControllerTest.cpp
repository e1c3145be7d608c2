/*
 * Checks the page that lists one day's logged sets, either of a single workout or of every workout
 * of that day, together with its embedded totals card. It covers the SQL text the page builds, how
 * sets are grouped and worded, the graph each edition opens from an exercise, header pictures,
 * sharing, and a row tap handing the day to set logging. It also checks what the page says when
 * reads fail under another program's lock or a failing column. The fixture's showDetails builds
 * and shows a fresh controller on each call, and setLines and cardTexts read back what the page
 * holds and shows.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LogScreenTest.h"
#include "body/CQGraphView.h"
#include "body/GraphController.h"
#include "body/TimeGraphController.h"
#include "core/FailingColumnRead.h"
#include "core/HeldWriteLock.h"
#include "core/KVConstants.h"
#include "core/KVDefaults.h"
#include "core/ReadFailure.h"
#include "logging/ExerciseAddLogViewController.h"
#include "logging/KVWorkoutSummaryViewController.h"
#include "logging/LogExerciseViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/GregorianCalendar.h"
#include "platform/graphics/Device.h"
#include "platform/graphics/Image.h"
#include "platform/services/ActivityViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverPresentationController.h"
#include "support/CoreTestSupport.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::Not;

namespace {

class LogDetailsTest : public LogScreenTest {
protected:
    // Each call replaces details_ and navigation_, so earlier pages are dropped. workoutSet is
    // true exactly when a workout name is given.
    std::shared_ptr<LogExerciseViewController> showDetails(std::optional<std::string> workout,
                                                           platform::Date day) {
        details_ = std::make_shared<LogExerciseViewController>();
        details_->workoutName = std::move(workout);
        details_->workoutSet = details_->workoutName.has_value();
        details_->dateSelected = day;
        navigation_ = showStack({details_}, 2);
        settle();
        return details_;
    }

    std::vector<std::string> setLines(long section) const {
        std::vector<std::string> lines;
        // logsForCell maps a section to indexes into logs, and the section must be within
        // logsForCell.
        for (const auto index : details_->logsForCell[std::size_t(section)]) {
            lines.push_back(details_->logs[index][LogExerciseViewController::DetailRow::kSetLine]);
        }
        return lines;
    }

    // The texts of the totals card's visible labels, as the page gets them.
    std::vector<std::string> cardTexts() const {
        std::vector<std::string> texts;
        // The walk is depth-first. A hidden node skips its whole subtree, inCard turns true at the
        // card's view and stays true for its descendants, and only non-empty string texts are
        // taken.
        std::function<void(const nlohmann::json&, bool)> visit = [&](const nlohmann::json& node,
                                                                     bool inCard) {
            if (node.value("hidden", false)) {
                return;
            }
            inCard = inCard || node.value("id", platform::ViewId{}) == details_->summaryCard->view()->id();
            if (const auto text = node.find("text");
                inCard && text != node.end() && text->is_string() && !text->get<std::string>().empty()) {
                texts.push_back(*text);
            }
            for (const auto& child : node.value("children", nlohmann::json::array())) {
                visit(child, inCard);
            }
        };
        visit(driver_->tree(), false);
        return texts;
    }

    std::shared_ptr<LogExerciseViewController> details_;
};

TEST_F(LogDetailsTest, StatementsDoubleQuotesAndSelectTheDaysRange) {
    // The workout name's quote is doubled, as 'Joe''s'. The day is a half-open range from its key
    // to the next day's key, so rows dated 2026-03-19 fall out.
    EXPECT_EQ(LogExerciseViewController::exerciseLogsStatement("Joe's", "2026-03-18"),
              "SELECT log_id,exercise_name,workout_name,set_nr,weight,reps,notes,date,exercise_musclegroup,"
              "exercise_id,superset,workout_time,calories FROM LOG where LOG.workout_name = 'Joe''s' and "
              "LOG.date >= '2026-03-18' and LOG.date < '2026-03-19'");
    // Without a workout, the name condition is left out and only the day range remains.
    EXPECT_EQ(LogExerciseViewController::exerciseLogsStatement(std::nullopt, "2026-03-18"),
              "SELECT log_id,exercise_name,workout_name,set_nr,weight,reps,notes,date,exercise_musclegroup,"
              "exercise_id,superset,workout_time,calories FROM LOG where LOG.date >= '2026-03-18' and "
              "LOG.date < '2026-03-19'");
}

TEST_F(LogDetailsTest, TheHeaderTotalsTheListedSetsInBothViews) {
    for (const char* name : {"Bench", "Row", "Curl"}) {
        insertExercise(name, "Chest");
    }
    insertLog({.exercise = "Bench", .workout = "Push", .date = "2026-03-18 09:00:00 +0000"});
    insertLog({.exercise = "Bench", .workout = "Push", .date = "2026-03-18 09:05:00 +0000", .set = "2"});
    insertLog({.exercise = "Row", .workout = "Pull", .date = "2026-03-18 18:00:00 +0000"});
    insertLog({.exercise = "Curl",
               .workout = LogCalendarViewController::kPlaceholderWorkout,
               .date = "2026-03-18 19:00:00 +0000"});
    insertLog({.exercise = "Bench", .workout = "Push", .date = "2026-03-19 09:00:00 +0000"});
    // Push on the 18th has 2 sets. The day view counts all 4 sets of that day, the placeholder
    // Curl included. The 19th's set is out of both.
    const std::pair<std::optional<std::string>, std::int64_t> cases[] = {{"Push", 2}, {std::nullopt, 4}};
    for (const auto& [workout, sets] : cases) {
        showDetails(workout, gmt(2026, 3, 18, 12));
        ASSERT_TRUE(details_->summaryCard) << workout.value_or("day view");
        EXPECT_EQ(details_->summaryCard->setsValue, sets) << workout.value_or("day view");
        EXPECT_TRUE(details_->tableView()->tableHeaderView());
        EXPECT_EQ(details_->summaryCard->verticalStackView->frame().minY(), 4)
            << "the tiles start at the top of the embedded card";
        // The card is embedded without its header, so it shows tile captions but neither the
        // application's name nor a date text.
        const auto texts = cardTexts();
        EXPECT_THAT(texts, Contains("Exercises"));
        EXPECT_THAT(texts, Not(Contains("Kelvaro"))) << "no application name above the tiles";
        EXPECT_THAT(texts, Not(Contains(MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2} .*")))) << "nor a date";
    }
}

TEST_F(LogDetailsTest, TheSectionGraphFollowsTheEditionAndTheDevice) {
    insertLog({.exercise = "Bench", .date = "2026-03-18 09:00:00 +0000"});
    // The graph is looked up among the window's presented controllers after settling, and a window
    // with none gives null.
    auto presentedGraph = [this]() -> std::shared_ptr<CQGraphController> {
        settle();
        const auto presented = window_->presentedControllers();
        return presented.empty() ? nullptr : std::dynamic_pointer_cast<CQGraphController>(presented.front());
    };
    showDetails("Push", gmt(2026, 3, 18, 12));
    // The default edition presents a GraphController with a cross-dissolve and no popover, and
    // closing it leaves nothing presented.
    details_->showGraphForExerciseWithName("Bench");
    auto graph = std::dynamic_pointer_cast<GraphController>(presentedGraph());
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->exerciseName, "Bench");
    EXPECT_EQ(graph->modalTransitionStyle(), platform::ModalTransitionStyle::CrossDissolve);
    EXPECT_FALSE(details_->popoverController);
    graph->close();
    EXPECT_FALSE(presentedGraph());

    // Torsa presents a TimeGraphController bound to the exercise and to the page's selected date.
    useEdition(KVConstants::kTorsaBundleID);
    showDetails("Push", gmt(2026, 3, 18, 12));
    details_->showGraphForExerciseWithName("Bench");
    auto times = std::dynamic_pointer_cast<TimeGraphController>(presentedGraph());
    ASSERT_TRUE(times);
    EXPECT_EQ(times->exerciseName, "Bench");
    EXPECT_EQ(times->exerciseDate, gmt(2026, 3, 18, 12));
    times->close();

    useEdition(KVConstants::kVeldeBundleID);
    // Velde on a tablet uses a framed 700 × 320 popover, kept in popoverController instead of the
    // window's presented list.
    platform::Device::setCurrent(platform::Device::tablet());
    showDetails("Push", gmt(2026, 3, 18, 12));
    details_->showGraphForExerciseWithName("Bench");
    graph = std::dynamic_pointer_cast<GraphController>(details_->popoverController);
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->modalPresentationStyle(), platform::ModalPresentationStyle::Popover);
    EXPECT_EQ(graph->preferredContentSize(), (platform::Size{700, 320}));
    EXPECT_EQ(graph->popoverPresentationController()->backgroundStyle(),
              platform::PopoverBackgroundStyle::Framed);
}

TEST_F(LogDetailsTest, TimeTexts) {
    // Zero parts are dropped but their spacing stays. 45 s alone begins with two spaces, and 5 h 3
    // min ends with Min. and a space.
    const std::pair<const char*, const char*> cases[] = {
        {"00:00:00", ""},
        {"00:00:45", "  45 Sec"},
        {"05:03:00", "5 H 3 Min. "},
        {"10:30:05", "10 H 30 Min. 5 Sec"},
    };
    for (const auto& [stored, shown] : cases) {
        EXPECT_EQ(LogExerciseViewController::timeText(stored), shown) << stored;
    }
}

TEST_F(LogDetailsTest, DayViewGroupsTheSetsOfEveryWorkoutByExercise) {
    // The Kg and Km units set the suffixes of strength and cardio lines.
    KVDefaults::group().setString("UnitWeight", "Kg");
    KVDefaults::group().setString("UnitDistance", "Km");
    insertLog({.exercise = "Bench", .workout = "Push", .date = "2026-03-18 09:00:00 +0000", .weight = "80"});
    insertLog({.exercise = "Run",
               .workout = "Push",
               .date = "2026-03-18 09:10:00 +0000",
               .set = " 1 ",
               .weight = "0",
               .reps = "20",
               .musclegroup = "Cardio"});
    insertLog({.exercise = "Bench",
               .workout = "Joe's",
               .date = "2026-03-18 18:00:00 +0000",
               .set = "2",
               .weight = "0",
               .reps = "12",
               .superset = "YES"});
    insertLog({.exercise = "Run",
               .workout = "Joe's",
               .date = "2026-03-18 18:10:00 +0000",
               .weight = "5.5",
               .reps = "30",
               .musclegroup = "Cardio"});
    insertLog({.exercise = "Bench", .workout = "Push", .date = "2026-03-19 09:00:00 +0000"});
    showDetails(std::nullopt, gmt(2026, 3, 18, 12));
    // Sets of both workouts are grouped under Bench and Run, and the 19th's set is left out.
    EXPECT_THAT(details_->exerciseNames, ElementsAre("Bench", "Run"));
    // An 80 weight with the helper's default of 10 reps shows both parts; a zero weight leaves
    // only the reps.
    EXPECT_THAT(setLines(0), ElementsAre("#1: 80 Kg x 10 reps.", "#2: 12 reps."));
    // For Cardio rows the weight is a distance and the reps are minutes. The set text ' 1 ' shows
    // as #1, and a zero distance leaves only the minutes.
    EXPECT_THAT(setLines(1), ElementsAre("#1: 20 Min.", "#1: 5.5 Km. x 30 Min."));
    // The day view gives NO for each exercise even though Joe's Bench set is YES, while the Joe's
    // view keeps its YES.
    EXPECT_THAT(details_->supersetArray, ElementsAre("NO", "NO"));
    EXPECT_TRUE(details_->navigationItem()->rightBarButtonItem()) << "the share button";

    showDetails("Joe's", gmt(2026, 3, 18, 12));
    EXPECT_THAT(details_->exerciseNames, ElementsAre("Bench", "Run"));
    EXPECT_THAT(setLines(0), ElementsAre("#2: 12 reps."));
    EXPECT_THAT(details_->supersetArray, ElementsAre("YES", "NO"));
}

TEST_F(LogDetailsTest, OldRowsAndCaloriesFollowTheSettings) {
    KVDefaults::group().setString("UnitCalories", "kcal");
    // A row with NULL time and calories gets an empty time text.
    insertLog({.exercise = "Bench", .date = "2026-03-18 09:00:00 +0000", .time = "NULL", .calories = "NULL"});
    insertLog(
        {.exercise = "Bench", .date = "2026-03-18 09:05:00 +0000", .time = "00:01:30", .calories = "12.34"});
    KVDefaults::group().setBool("settingCalories", true);
    showDetails("Push", gmt(2026, 3, 18, 12));
    ASSERT_EQ(details_->logs.size(), 2u);
    EXPECT_EQ(details_->logs[0][LogExerciseViewController::DetailRow::kTime], "");
    // 00:01:30 becomes ' 1 Min. 30 Sec', leading space included.
    EXPECT_EQ(details_->logs[1][LogExerciseViewController::DetailRow::kTime], " 1 Min. 30 Sec");
    auto& table = *details_->tableView();
    // Calories show with one decimal, so 12.34 appears as 12.3 kcal, but only while
    // settingCalories is on. Calling reloadData after switching it off hides them.
    EXPECT_TRUE(driver_->shows("12.3 kcal"));
    KVDefaults::group().setBool("settingCalories", false);
    table.reloadData();
    settle();
    EXPECT_FALSE(driver_->shows("12.3 kcal"));
}

TEST_F(LogDetailsTest, PictureNamesFromTheDatabaseAreOnlyPlainResourceNames) {
    insertExercise("Bench", "Chest", "Pectoralis Major", "100", "icon", "Bench-Press");
    // This exercise's picture name is a path.
    insertExercise("Sneaky", "Chest", "Pectoralis Major", "101", "icon", "../../etc/passwd");
    insertLog({.exercise = "Bench", .date = "2026-03-18 09:00:00 +0000"});
    insertLog({.exercise = "Sneaky", .date = "2026-03-18 09:01:00 +0000", .exerciseID = "101"});
    // Gone has exercise_id 102, which has no EXERCISE row.
    insertLog({.exercise = "Gone", .date = "2026-03-18 09:02:00 +0000", .exerciseID = "102"});
    showDetails("Push", gmt(2026, 3, 18, 12));
    // exerciseIcons holds the names as read from the database, with icon for the log whose
    // exercise has no row.
    EXPECT_THAT(details_->exerciseIcons, ElementsAre("Bench-Press", "../../etc/passwd", "icon"));
    auto picture = [this](long section) {
        // The header's first subview is a button, and its last subview is the picture.
        auto header = details_->viewForHeaderInSection(*details_->tableView(), section);
        auto button = header->subviews().front();
        return std::dynamic_pointer_cast<platform::ImageView>(button->subviews().back())->image();
    };
    const auto icon = platform::Image::named("icon");
    ASSERT_TRUE(icon && picture(1) && picture(2));
    EXPECT_EQ(picture(1)->size(), icon->size()) << "a path falls back to the bundle's icon";
    EXPECT_EQ(picture(2)->size(), icon->size());
}

TEST_F(LogDetailsTest, AnUnsetDateShowsNothingAndSharesNothing) {
    insertLog({.exercise = "Bench", .date = "2026-03-18 09:00:00 +0000"});
    // dateSelected is never set here, so the page lists nothing, offers no share button, and
    // shareLogs presents nothing.
    details_ = std::make_shared<LogExerciseViewController>();
    navigation_ = showStack({details_}, 2);
    settle();
    EXPECT_THAT(details_->exerciseNames, IsEmpty());
    EXPECT_FALSE(details_->navigationItem()->rightBarButtonItem());
    details_->shareLogs();
    settle();
    EXPECT_FALSE(navigation_->presentedViewController());
}

TEST_F(LogDetailsTest, SharingWritesThePictureAndOffersTextAddressAndPicture) {
    insertLog({.exercise = "Bench", .date = "2026-03-18 09:00:00 +0000"});
    showDetails("Push", gmt(2026, 3, 18, 12));
    details_->shareLogs();
    settle();
    // Sharing writes screenshot.png into the documents folder and presents an activity sheet with
    // three items, the first being the text naming the day.
    auto sheet =
        std::dynamic_pointer_cast<platform::ActivityViewController>(navigation_->presentedViewController());
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->activityItems().size(), 3u);
    EXPECT_EQ(sheet->activityItems()[0].text,
              "Here are my logs from 3/18/26. \n\nCreated with Kelvaro for iOS.");
    EXPECT_TRUE(std::filesystem::exists(platform::FileLocations::documents() / "screenshot.png"));
}

TEST_F(LogDetailsTest, ARowTapHandsTheDayToSetLogging) {
    insertLog({.exercise = "Bench", .workout = "Push", .date = "2026-03-18 09:00:00 +0000"});
    insertLog({.exercise = "Squat",
               .workout = "Push",
               .date = "2026-03-18 09:20:00 +0000",
               .musclegroup = "Legs",
               .exerciseID = "200"});
    insertLog({.exercise = "Squat",
               .workout = "Push",
               .date = "2026-03-18 09:30:00 +0000",
               .set = "2",
               .musclegroup = "Legs",
               .exerciseID = "200"});
    struct Case {
        std::optional<std::string> workout;
        unsigned long swipeIndex;
        std::vector<std::string> exercises;
        bool dateChanged;
    };
    // With the workout, the tap hands over both exercises, sets index 1 for the tapped one, and
    // marks the date changed. In the day view only the tapped exercise is handed over, at index 0,
    // with dateChanged false.
    const Case cases[] = {
        {"Push", 1, {"Bench", "Squat"}, true},
        {std::nullopt, 0, {"Squat"}, false},
    };
    for (const auto& c : cases) {
        showDetails(c.workout, gmt(2026, 3, 18, 12));
        // Section 1 is Squat, and the tap opens set logging for it.
        ASSERT_TRUE(details_->tableView()->userSelectRow({1, 0}));
        settle();
        auto log = std::dynamic_pointer_cast<ExerciseAddLogViewController>(navigation_->topViewController());
        ASSERT_TRUE(log);
        EXPECT_EQ(log->workoutName, "Push");
        EXPECT_EQ(log->swipeIndex, c.swipeIndex);
        EXPECT_EQ(log->exerciseListForWorkout, c.exercises);
        EXPECT_EQ(log->dateChanged, c.dateChanged);
        // dateForDB is 09:00 + 30 min = 09:30, the later of Squat's two sets.
        EXPECT_EQ(log->dateForDB, gmt(2026, 3, 18, 9).addingSeconds(30 * 60)) << "the section's last set";
    }
}

TEST_F(LogDetailsTest, TorsaRowsOpenNothingAndShowTimesInsteadOfRepetitions) {
    useEdition(KVConstants::kTorsaBundleID);
    insertLog({.exercise = "Plank", .date = "2026-03-18 09:00:00 +0000", .weight = "0", .time = "00:01:00"});
    showDetails("Push", gmt(2026, 3, 18, 12));
    // Torsa shows the 00:01:00 time as ' 1 Min. ' in place of weight and reps, and a row tap
    // leaves this page on top.
    EXPECT_THAT(setLines(0), ElementsAre("#1:  1 Min. "));
    ASSERT_TRUE(details_->tableView()->userSelectRow({0, 0}));
    settle();
    EXPECT_EQ(navigation_->topViewController(), details_);
}

// Another program holds the file, readers shut out, as a workout's sets of a day open: the list
// says that it could not read them instead of showing a workout without sets.
TEST_F(LogDetailsTest, SetsThatCouldNotBeReadSaySo) {
    insertLog({.exercise = "Bench", .workout = "Push", .date = "2026-03-18 09:00:00 +0000"});
    // The lock is held for the whole test, so the page's read fails; logs stay empty and the
    // status carries the failure text.
    const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
    ASSERT_TRUE(lock.isHeld());
    showDetails("Push", gmt(2026, 3, 18, 12));
    EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
    EXPECT_THAT(details_->logs, IsEmpty());
}

// The day's totals cannot be read while its sets can (a damaged page, a lock that came and went):
// the list shows the sets and says that it could not read the rest instead of leaving the card out
// without a word.
TEST_F(LogDetailsTest, TotalsThatCouldNotBeReadSaySo) {
    insertExercise("Bench", "Chest");
    insertLog({.exercise = "Bench", .workout = "Push", .date = "2026-03-18 09:00:00 +0000"});
    {
        // Only the EXERCISE table's secondary_muscle column fails to read. The totals need that
        // column but the set list does not, so one set is listed, no card is built, and the status
        // reports the failure.
        const FailingColumnRead failing(databaseFile(), "EXERCISE", "secondary_muscle");
        ASSERT_TRUE(failing.isActive());
        showDetails("Push", gmt(2026, 3, 18, 12));
        EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
        EXPECT_FALSE(details_->summaryCard);
        EXPECT_EQ(details_->logs.size(), 1u);
    }
    // After the failure messages pass and the column reads again, reopening builds the card and
    // clears the status.
    waitOutStatusMessages();
    showDetails("Push", gmt(2026, 3, 18, 12));
    EXPECT_TRUE(details_->summaryCard);
    EXPECT_EQ(statusMessage(), "");
}

// Another program holds the file, readers shut out, as an exercise's graph opens from the day's
// list, in each edition's graph: the graph says that it could not read the sets, instead of that
// there are none. Opened again once the lock has gone, it shows them.
TEST_F(LogDetailsTest, AGraphThatCouldNotReadItsSetsSaysSo) {
    insertLog({.exercise = "Bench", .workout = "Push", .date = "2026-03-18 09:00:00 +0000"});
    for (const char* edition : {KVConstants::kVeldeBundleID, KVConstants::kTorsaBundleID}) {
        SCOPED_TRACE(edition);
        useEdition(edition);
        showDetails("Push", gmt(2026, 3, 18, 12));
        // Tapping the exercise's text opens its graph. Advancing by kLoadingDelay lets the graph's
        // delayed load run before settling.
        const auto openGraph = [this]() -> std::shared_ptr<CQGraphController> {
            if (!driver_->tapText("Bench")) {
                return nullptr;
            }
            platform::Clock::advance(CQGraphController::kLoadingDelay);
            settle();
            const auto presented = window_->presentedControllers();
            return presented.empty() ? nullptr
                                     : std::dynamic_pointer_cast<CQGraphController>(presented.front());
        };
        std::shared_ptr<CQGraphController> graph;
        {
            // Under the lock the graph still opens, but its title shows the failure text, it has
            // no data, and the status shows the same text.
            const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
            ASSERT_TRUE(lock.isHeld());
            graph = openGraph();
            ASSERT_TRUE(graph) << driver_->lastResult().reason;
            EXPECT_EQ(graph->graph->title->text(), ReadFailure::kDefaultText);
            EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
            EXPECT_FALSE(graph->graph->data);
        }
        ASSERT_TRUE(driver_->tap(graph->closeButton->id())) << driver_->lastResult().reason;
        settle();
        waitOutStatusMessages();
        // Reopened with the lock gone, the graph shows Bench with its single set.
        graph = openGraph();
        ASSERT_TRUE(graph) << driver_->lastResult().reason;
        EXPECT_EQ(graph->graph->title->text(), "Bench");
        ASSERT_TRUE(graph->graph->data);
        EXPECT_EQ(graph->graph->data->size(), 1u);
        EXPECT_EQ(statusMessage(), "");
        ASSERT_TRUE(driver_->tap(graph->closeButton->id())) << driver_->lastResult().reason;
        settle();
    }
}

}  // namespace
