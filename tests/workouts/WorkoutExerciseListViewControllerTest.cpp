/*
 * Drives the workout's exercise list through a navigation stack and a UI driver, checking the
 * stored WORKOUT rows, the statements and notifications handed to the watch, the status message,
 * the menu and the cells' pictures and detail lines. Most tests seed the Push workout, open it
 * with showWorkout, pick menu items by index and settle the run loop; virtual time lets advance
 * run the superset check a second after a move. Tests that loop over cases rebuild Push's rows at
 * the start of each pass and wait out status messages at the end, so one case's rows or message
 * never reach the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "WorkoutScreenTest.h"
#include "app/Kelvaro2AppDelegate.h"
#include "core/CustomTextField.h"
#include "core/HeldWriteLock.h"
#include "core/KVConnectivityService.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "core/PKHPickerContainerView.h"
#include "core/ReadFailure.h"
#include "core/SettingsChange.h"
#include "core/WriteFailure.h"
#include "exercises/ExerciseViewController.h"
#include "logging/BreakTimer.h"
#include "logging/ExerciseAddLogViewController.h"
#include "logging/KVWorkoutTimerView.h"
#include "logging/WorkoutTimer.h"
#include "logging/WorkoutTimerButton.h"
#include "platform/components/DropDownMenu.h"
#include "platform/components/FormSheetPresenter.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/HealthMetadataKeys.h"
#include "platform/services/HealthStore.h"
#include "platform/services/HealthWorkout.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SnapshotFormat.h"
#include "platform/ui/TableViewCell.h"
#include "support/CoreTestSupport.h"
#include "support/HealthTestSupport.h"
#include "support/WorkoutChangedMeanwhile.h"
#include "workouts/SeparatorAddViewController.h"
#include "workouts/TargetSetsRepsViewController.h"

using ::testing::ElementsAre;

namespace {

// What a picture inside a detail line reads as.
constexpr const char* kPicture = "\xEF\xBF\xBC";

// The exact statement the list hands on for one row's mark, always in Push; a header is matched by
// is_separator not being 'NO' (NULL counts as a header through ifnull), an exercise by
// is_separator = 'NO'. supersetUpdate("NO", "Bench") ends with workout_exercise_name='Bench' and
// workout_name='Push' and is_separator = 'NO'.
std::string supersetUpdate(const std::string& mark, const std::string& name, bool separator = false) {
    return "UPDATE WORKOUT SET superset='" + mark + "' WHERE workout_exercise_name='" + name +
           "' and workout_name='Push' and " +
           (separator ? "ifnull(is_separator, '') <> 'NO'" : "is_separator = 'NO'");
}

// Compared text for text with what the list sends, so the quoting and the double space before
// 'WORKOUT' must stay: orderUpdate(1, 7) sets 'order_nr'='1' where 'WORKOUT'.'workout_id'='7'.
std::string orderUpdate(long order, long id) {
    return "UPDATE 'WORKOUT' SET 'order_nr'='" + std::to_string(order) + "' where  'WORKOUT'.'workout_id'='" +
           std::to_string(id) + "'";
}

// The messageKey of each queued message or application context, in order; entries without one are
// skipped and a value that is not a string gives an empty string.
std::vector<std::string> messageKeysSentToWatch() {
    std::vector<std::string> keys;
    for (const auto& message : KVConnectivityService::defaultService().arrayOfMessageOrApplicationContext()) {
        auto key = message.find("messageKey");
        if (key != message.end()) {
            keys.push_back(key->second.stringValue().value_or(""));
        }
    }
    return keys;
}

// The Push workout: a header, three exercises, the second listed twice.
class WorkoutListTest : public WorkoutScreenTest {
protected:
    // The clock goes virtual from its current reading, so only advance moves it. The exercises go
    // in before Push so its rows find them, with the ids 101 to 103 a started training hands on.
    void SetUp() override {
        WorkoutScreenTest::SetUp();
        platform::Clock::useVirtualTime(platform::Clock::now());
        insertExercise("Bench", "Chest", "Pectoralis Major", "101");
        insertExercise("Fly", "Chest", "Pectoralis Major", "102");
        insertExercise("Dip", "Arms", "Triceps Brachii", "103");
        insertPush();
    }
    // Push's rows take orders 0 to 3; Bench's targets show as 3 x 10 and Dip's as 12. Tests that
    // empty WORKOUT call this again to start a pass from the same rows.
    void insertPush() {
        insertWorkout("Push", "1");
        insertRow("Push", {.name = "Day 1", .order = "0", .separator = true});
        insertRow("Push", {.name = "Bench", .order = "1", .sets = "3", .reps = "10"});
        insertRow("Push", {.name = "Fly", .order = "2"});
        insertRow("Push", {.name = "Dip", .order = "3", .reps = "12"});
    }
    void TearDown() override {
        platform::Clock::useRealTime();
        WorkoutScreenTest::TearDown();
    }
    // Moves the virtual clock, then settles so timers due by then fire.
    void advance(double seconds) {
        platform::Clock::advance(seconds);
        settle();
    }
    // Push's rows in their first order, Bench and Fly marked as a pair.
    void pairBenchAndFlyInPushsFirstOrder() {
        // Repeatable per pass: it restores both the marks and the first order after an earlier
        // pass moved rows or the check cleared the marks.
        execute(
            "UPDATE WORKOUT SET superset = CASE WHEN workout_exercise_name IN ('Bench', 'Fly') THEN 'YES' "
            "ELSE 'NO' END, order_nr = CASE workout_exercise_name WHEN 'Day 1' THEN 0 WHEN 'Bench' THEN 1 "
            "WHEN 'Fly' THEN 2 ELSE 3 END WHERE workout_name = 'Push'");
    }
    // Indices follow the menu's titles: 0 Edit, 1 Add Exercises, 2 Add new header, 3 Target sets
    // and reps, 4 Break Timer, 5 Superset, 6 Share. An ASSERT here returns only from this helper.
    void chooseMenuItem(WorkoutExerciseListViewController& list, std::size_t index) {
        tapBarButton(list.rightButton);
        ASSERT_TRUE(list.menu && list.menu->isShown());
        ASSERT_TRUE(driver_->tap(list.menu->buttonForItem(index)->id())) << driver_->lastResult().reason;
        settle();
    }
    // Section 0 only, and no settle: callers settle when they need to.
    void tapRow(WorkoutExerciseListViewController& list, long row) {
        ASSERT_TRUE(driver_->tapRow(list.tableView->id(), 0, row)) << driver_->lastResult().reason;
    }
    // Settles first so a sheet presented by the last tap is up. Null when there is no sheet, when
    // it holds no navigation controller or when its top screen is not an Editor, so a test can
    // probe one editor type and then another.
    template <typename Editor>
    std::shared_ptr<Editor> sheetEditor() {
        settle();
        auto sheet = platform::FormSheetPresenter::topmostFormSheet();
        if (!sheet) {
            return nullptr;
        }
        auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(
            sheet->presentedFormSheetViewController());
        return navigation ? std::dynamic_pointer_cast<Editor>(navigation->topViewController()) : nullptr;
    }
    // Empty when the row has no cell.
    std::string detailOf(WorkoutExerciseListViewController& list, long row) {
        auto cell = list.tableView->cellForRowAtIndexPath({0, row});
        return cell ? cell->detailTextLabel()->text() : "";
    }
};

// The menu leaves with the list, at once, whether a screen covers the list or the list is left.
TEST_F(WorkoutListTest, TheMenuGoesWhenTheListGoes) {
    // Each pass opens a new list, so the second way starts again from a list with its menu shown.
    const std::vector<std::pair<std::string, std::function<void(platform::NavigationController&)>>> ways = {
        {"a screen pushed over the list",
         [](auto& stack) { stack.pushViewController(std::make_shared<platform::ViewController>(), false); }},
        {"back to the workouts", [](auto& stack) { stack.popViewController(false); }},
    };
    for (const auto& [what, leave] : ways) {
        SCOPED_TRACE(what);
        auto list = showWorkout("Push");
        tapBarButton(list->rightButton);
        ASSERT_TRUE(list->menu && list->menu->isShown());
        // The menu is checked straight after leaving, before any settle; the settle afterwards is
        // only for the menu button's return to the bar.
        leave(*navigation_);
        EXPECT_FALSE(list->menu->isShown());
        EXPECT_TRUE(driver_->findType("DropDownMenu").empty());
        settle();
        EXPECT_FALSE(list->rightButton->view()->isHidden()) << "the menu button is back in the bar";
    }
}

// The order checked here is the one chooseMenuItem's indices rely on.
TEST_F(WorkoutListTest, MenuListsItsSevenItemsInOrder) {
    auto list = showWorkout("Push");
    tapBarButton(list->rightButton);
    std::vector<std::string> titles;
    for (const auto& item : list->menu->items()) {
        titles.push_back(item.title);
    }
    EXPECT_THAT(titles, ElementsAre("Edit", "Add Exercises", "Add new header", "Target sets and reps",
                                    "Break Timer", "Superset", "Share"));
}

// The menu button's picture is drawn in the bars' tint in either theme.
// A row whose exercise has no icon text (imported and restored files hold such rows) shows the
// placeholder picture, also in a cell that showed another exercise's icon before.
TEST_F(WorkoutListTest, ARowWithoutIconTextShowsThePlaceholderPicture) {
    // Row 1 is Bench, with a picture of its own; rows 2 and 3 have empty icon text.
    execute("UPDATE EXERCISE SET icon = '000-dumbbell' WHERE name = 'Bench'");
    execute("UPDATE EXERCISE SET icon = '' WHERE name <> 'Bench'");
    auto list = showWorkout("Push");
    auto picture = [&list](long row) {
        auto cell = list->tableView->cellForRowAtIndexPath({0, row});
        return cell ? cell->imageView()->image() : std::nullopt;
    };
    const auto placeholder = platform::Image::named("icon");
    const auto dumbbell = platform::Image::named("000-dumbbell");
    ASSERT_TRUE(placeholder && dumbbell && picture(1));
    EXPECT_EQ(picture(1)->hash(), dumbbell->hash());
    ASSERT_TRUE(picture(2));
    EXPECT_EQ(picture(2)->hash(), placeholder->hash());

    // Bench loses its icon and the list is drawn again, so the cell that showed the dumbbell must
    // change to the placeholder.
    execute("UPDATE EXERCISE SET icon = '' WHERE name = 'Bench'");
    list->viewWillAppear(false);
    settle();
    ASSERT_TRUE(picture(1));
    EXPECT_EQ(picture(1)->hash(), placeholder->hash());
}

// Icon texts from a restored or imported file may name a folder anywhere or hold a NUL byte: the
// workout opens and such rows show the placeholder picture.
TEST_F(WorkoutListTest, AnIconNamingAFolderOrHoldingANulByteShowsThePlaceholderPicture) {
    // A folder named like a picture file, a text holding only a NUL byte and a path that leaves
    // the pictures' folder.
    const auto folder = dataDirectory() / "shelf.png";
    std::filesystem::create_directory(folder);
    execute("UPDATE EXERCISE SET icon = '" + folder.string() + "' WHERE name = 'Bench'");
    execute("UPDATE EXERCISE SET icon = char(0) WHERE name = 'Fly'");
    execute("UPDATE EXERCISE SET icon = '../images' WHERE name = 'Dip'");

    auto list = showWorkout("Push");

    const auto placeholder = platform::Image::named("icon");
    ASSERT_TRUE(placeholder);
    for (long row : {1, 2, 3}) {
        auto cell = list->tableView->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell && cell->imageView()->image()) << row;
        EXPECT_EQ(cell->imageView()->image()->hash(), placeholder->hash()) << row;
    }
}

TEST_F(WorkoutListTest, MenuButtonIsDrawnInTheBarsTint) {
    // The theme is set before configureStyle and a new list is opened per pass, so each list takes
    // that theme's tint.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark theme" : "normal theme");
        platform::UserDefaults::standardUserDefaults().setBool("isDarkTheme", dark);
        KVStyle::configureStyle();
        auto list = showWorkout("Push");
        const nlohmann::json button = list->rightButton->view()->snapshotTree();
        EXPECT_EQ(button.value("templateTint", ""),
                  platform::SnapshotFormat::color(KVStyle::navigationBarTintColor()));
    }
}

TEST_F(WorkoutListTest, DeletingOneRowKeepsTheOthersAndAMoveRenumbersAllThenChecksSupersets) {
    auto list = showWorkout("Push");
    // Ids of the named rows by order: Day 1, Bench, Fly, Dip.
    const auto ids =
        rows("SELECT workout_id FROM WORKOUT WHERE workout_exercise_name IS NOT NULL ORDER BY order_nr");
    chooseMenuItem(*list, 0);
    ASSERT_TRUE(list->tableView->isEditing());
    EXPECT_EQ(list->workoutTimerView->frame().height(), 0) << "no bar while editing";

    (*list->supersetArray)[1] = "YES";
    (*list->supersetArray)[2] = "YES";
    // A destination past the end lands the row last. The marks set just before move with their
    // rows: Bench and Fly were YES, so the array reads NO, YES, NO, YES.
    ASSERT_TRUE(list->tableView->userMoveRow({0, 1}, {0, 9}));
    EXPECT_THAT(namesIn(*list->tableView), ElementsAre("Day 1", "Fly", "Dip", "Bench"));
    EXPECT_THAT(*list->supersetArray, ElementsAre("NO", "YES", "NO", "YES"));
    const long day = std::stol(ids[0]), bench = std::stol(ids[1]), fly = std::stol(ids[2]),
               dip = std::stol(ids[3]);
    // A move renumbers every row from 0 in the new order, one statement per row.
    EXPECT_THAT(statementsHandedToWatch(), ElementsAre(orderUpdate(0, day), orderUpdate(1, fly),
                                                       orderUpdate(2, dip), orderUpdate(3, bench)));
    // A second later the check clears the marks of Fly and Bench, no longer neighbours: four more
    // statements, eight in all, Bench's last.
    advance(1.0);
    EXPECT_THAT(*list->supersetArray, ElementsAre("NO", "NO", "NO", "NO"));
    EXPECT_EQ(statementsHandedToWatch().size(), 8u);
    EXPECT_EQ(statementsHandedToWatch().back(), supersetUpdate("NO", "Bench"));

    // Deleting Dip does not renumber: Bench keeps order 3, leaving a gap at 2.
    ASSERT_TRUE(list->tableView->userCommitEditingStyle({0, 2}, platform::TableViewCellEditingStyle::Delete));
    EXPECT_EQ(statementsHandedToWatch().back(),
              "DELETE FROM Workout where workout_exercise_name = 'Dip' and workout_id = '" +
                  std::to_string(dip) + "'");
    EXPECT_THAT(namesIn(*list->tableView), ElementsAre("Day 1", "Fly", "Bench"));
    EXPECT_THAT(
        rows("SELECT workout_exercise_name, order_nr FROM WORKOUT WHERE workout_exercise_name IS NOT NULL "
             "ORDER BY CAST(order_nr AS DECIMAL(10,2))"),
        ElementsAre("Day 1|0", "Fly|1", "Bench|3"));
}

// The rule one second after a move belongs to the workout that was moved, whatever the screen
// does meanwhile: popped at once (phone), or shown another workout (the tablet's one detail list).
TEST_F(WorkoutListTest, TheSupersetRuleAfterAMoveHoldsWhenTheScreenIsLeftAtOnce) {
    // Pull holds a lone mark on Row; the check for Push must leave it as it is.
    insertWorkout("Pull", "2");
    insertRow("Pull", {.name = "Row", .order = "0", .superset = "YES"});
    insertRow("Pull", {.name = "Curl", .order = "1"});
    struct Case {
        const char* name;
        std::function<void(std::shared_ptr<WorkoutExerciseListViewController>&)> leave;
    };
    const std::vector<Case> cases = {
        {"popped",
         [this](std::shared_ptr<WorkoutExerciseListViewController>& list) {
             // The test's own reference is dropped too, so the list is gone before the check runs
             // and the array check further down is skipped.
             navigation_->popViewController(false);
             settle();
             list.reset();
         }},
        {"another workout shown",
         [](std::shared_ptr<WorkoutExerciseListViewController>& list) {
             // The same list now shows Pull, as the tablet's one detail list would.
             list->setWorkoutName("Pull");
             list->setTitle("Pull");
             list->reloadTable();
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        pairBenchAndFlyInPushsFirstOrder();
        auto list = showWorkout("Push");
        chooseMenuItem(*list, 0);
        ASSERT_TRUE(list->tableView->userMoveRow({0, 1}, {0, 9}));
        // Counted after the move's renumbering, so exactly four statements, one per Push row, must
        // come from the check.
        const auto before = statementsHandedToWatch().size();
        test.leave(list);
        advance(1.0);
        EXPECT_THAT(rows("SELECT DISTINCT superset FROM WORKOUT WHERE workout_name = 'Push' AND "
                         "workout_exercise_name IS NOT NULL"),
                    ElementsAre("NO"));
        EXPECT_THAT(
            rows("SELECT superset FROM WORKOUT WHERE workout_name = 'Pull' AND workout_exercise_name IS "
                 "NOT NULL ORDER BY order_nr"),
            ElementsAre("YES", "NO"));
        const auto sent = statementsHandedToWatch();
        ASSERT_EQ(sent.size(), before + 4);
        EXPECT_EQ(sent.back(), supersetUpdate("NO", "Bench"));
        if (list) {
            // The list showing Pull reloads Pull's stored marks; Push's check does not change
            // them.
            EXPECT_THAT(*list->supersetArray, ElementsAre("YES", "NO")) << "the other workout's stored marks";
        }
    }
}

// The rule applies to the rows as they are stored when it runs: a pair marked between the move and
// the check is a pair of neighbours and keeps its marks.
TEST_F(WorkoutListTest, APairMarkedBetweenAMoveAndItsCheckKeepsItsMarks) {
    auto list = showWorkout("Push");
    chooseMenuItem(*list, 0);
    // Bench moves last: Day 1, Fly, Dip, Bench. The first bar tap ends editing, the next one
    // inside chooseMenuItem opens the menu for the superset mode.
    ASSERT_TRUE(list->tableView->userMoveRow({0, 1}, {0, 3}));
    tapBarButton(list->rightButton);
    chooseMenuItem(*list, 5);
    tapRow(*list, 1);
    tapRow(*list, 2);
    // Leaving the superset mode writes Fly and Dip's marks before the check is due.
    tapBarButton(list->rightButton);
    ASSERT_THAT(namesIn(*list->tableView), ElementsAre("Day 1", "Fly", "Dip", "Bench"));
    // The check reads the stored rows: Fly and Dip are neighbours and keep YES; Bench's lone mark
    // is not touched.
    advance(1.0);
    EXPECT_THAT(
        rows("SELECT workout_exercise_name || '|' || superset FROM WORKOUT WHERE workout_name = 'Push' "
             "AND workout_exercise_name IS NOT NULL ORDER BY order_nr"),
        ElementsAre("Day 1|NO", "Fly|YES", "Dip|YES", "Bench|NO"));
    EXPECT_THAT(*list->supersetArray, ElementsAre("NO", "YES", "YES", "NO"));
}

// Another connection holds the file, readers shut out too: the move is refused after the wait for
// the lock. The list keeps its rows in their stored order, and the message stays on screen for
// its whole time after the wait (here the clock moves on inside the move, as the wait would).
TEST_F(WorkoutListTest, ARefusedMoveKeepsTheRowsAndItsMessageOutlastsTheWait) {
    auto list = showWorkout("Push");
    chooseMenuItem(*list, 0);
    const auto orders = rows("SELECT workout_exercise_name, order_nr FROM WORKOUT ORDER BY workout_id");
    {
        // Held only within this block; the list's reads and writes fail while it lasts.
        const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        // Posted so the move runs inside settle, and the clock jumps five seconds within the move,
        // as a wait for the lock would make it.
        platform::RunLoop::main().post([&list] {
            ASSERT_TRUE(list->tableView->userMoveRow({0, 1}, {0, 3}));
            platform::Clock::advance(5);
        });
        settle();
        EXPECT_THAT(namesIn(*list->tableView), ElementsAre("Day 1", "Bench", "Fly", "Dip"));
        EXPECT_EQ(statusMessage(), WriteFailure::kDefaultText);
        // A reload while the lock is held cannot read and keeps the rows it has.
        list->reloadTable();
        EXPECT_THAT(namesIn(*list->tableView), ElementsAre("Day 1", "Bench", "Fly", "Dip"))
            << "a reload that cannot read keeps the rows";
    }
    // The lock is gone; 0.1 s before the message's time runs out, counted from the end of the
    // wait, it is still shown.
    advance(WriteFailure::kMessageSeconds - 0.1);
    EXPECT_EQ(statusMessage(), WriteFailure::kDefaultText);
    // The order is unchanged in the store and nothing was handed to the watch.
    EXPECT_EQ(rows("SELECT workout_exercise_name, order_nr FROM WORKOUT ORDER BY workout_id"), orders);
    EXPECT_THAT(statementsHandedToWatch(), ElementsAre());
}

// Another program holds the file, readers shut out, as a workout opens: its list says that it could
// not read the workout's rows instead of showing none. Once the lock has gone, a logged set has the
// list read them again and show them.
TEST_F(WorkoutListTest, AWorkoutThatCouldNotReadItsRowsSaysSo) {
    // Declared outside the block so the list outlives the lock.
    std::shared_ptr<WorkoutExerciseListViewController> list;
    {
        const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        list = showWorkout("Push");
        EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
        EXPECT_THAT(namesIn(*list->tableView), ElementsAre());
    }
    // The read failure's message is waited out, so the empty status checked at the end cannot be
    // that message.
    waitOutStatusMessages();
    // A logged set is announced by this notification, which has the list read its rows again.
    platform::NotificationCenter::defaultCenter().post("nLogAdded");
    settle();
    EXPECT_THAT(namesIn(*list->tableView), ElementsAre("Day 1", "Bench", "Fly", "Dip"));
    EXPECT_EQ(statusMessage(), "");
}

TEST_F(WorkoutListTest, LeavingTheSupersetModeWritesEveryRowAndClearsALoneMark) {
    auto list = showWorkout("Push");
    chooseMenuItem(*list, 5);
    ASSERT_TRUE(list->supersetEditingActive);
    EXPECT_TRUE(list->navigationItem()->hidesBackButton());
    // Tapping the header changes nothing: its mark stays NO. Fly and Dip become YES.
    tapRow(*list, 0);
    tapRow(*list, 2);
    tapRow(*list, 3);
    EXPECT_THAT(*list->supersetArray, ElementsAre("NO", "NO", "YES", "YES"));
    EXPECT_TRUE(statementsHandedToWatch().empty()) << "nothing is written until the mode ends";
    // Ending the mode writes every row, the header through the separator form of the statement.
    tapBarButton(list->rightButton);
    EXPECT_THAT(statementsHandedToWatch(),
                ElementsAre(supersetUpdate("NO", "Day 1", true), supersetUpdate("NO", "Bench"),
                            supersetUpdate("YES", "Fly"), supersetUpdate("YES", "Dip")));
    EXPECT_THAT(notificationsHandedToWatch(), ::testing::Each(std::string("iOSworkoutExercisesChanges")));
    EXPECT_THAT(
        rows("SELECT superset FROM WORKOUT WHERE workout_exercise_name IS NOT NULL ORDER BY order_nr"),
        ElementsAre("NO", "NO", "YES", "YES"));

    // Unmarking Fly leaves Dip's mark alone, and ending the mode clears that lone mark too.
    chooseMenuItem(*list, 5);
    tapRow(*list, 2);
    tapBarButton(list->rightButton);
    EXPECT_THAT(*list->supersetArray, ElementsAre("NO", "NO", "NO", "NO"));
    EXPECT_THAT(rows("SELECT DISTINCT superset FROM WORKOUT WHERE workout_exercise_name IS NOT NULL"),
                ElementsAre("NO"));
}

// A header carries the person's text, which may be an exercise's name: the marks written as the mode
// ends reach only the row each is for, the header's never the exercise's of that name.
TEST_F(WorkoutListTest, AHeaderNamedLikeAnExerciseLeavesThatExercisesSupersetMark) {
    // A header named Dip at order 4, after the exercise Dip.
    insertRow("Push", {.name = "Dip", .order = "4", .separator = true});
    auto list = showWorkout("Push");
    chooseMenuItem(*list, 5);
    tapRow(*list, 2);
    tapRow(*list, 3);
    tapBarButton(list->rightButton);

    // The header keeps NO though the exercise of its name got YES, because each write matches on
    // is_separator.
    EXPECT_THAT(*list->supersetArray, ElementsAre("NO", "NO", "YES", "YES", "NO"));
    EXPECT_THAT(rows("SELECT workout_exercise_name || '|' || is_separator || '|' || superset FROM WORKOUT "
                     "WHERE workout_exercise_name IS NOT NULL ORDER BY order_nr"),
                ElementsAre("Day 1|YES|NO", "Bench|NO|NO", "Fly|NO|YES", "Dip|NO|YES", "Dip|YES|NO"));
}

// Supersets marked while another tab renames the workout or an exercise row, or the watch deletes
// the workout: leaving the mode writes no mark, says why, and shows the rows as they now stand.
TEST_F(WorkoutListTest, SupersetsMarkedOnRowsChangedMeanwhileAreNotClaimedWritten) {
    struct Case {
        const char* change;
        std::vector<std::string> shown;
    };
    // Workout name, row name and mark of every row, to show the failed write changed none of them.
    const std::string stored =
        "SELECT workout_name || '|' || IFNULL(workout_exercise_name, '') || '|' || IFNULL(superset, '') "
        "FROM WORKOUT ORDER BY workout_id";
    // A renamed or deleted workout leaves Push with no rows, so the list shows none; a renamed
    // exercise row shows under its new name.
    for (const Case& test :
         {Case{"UPDATE WORKOUT SET workout_name = 'Push A' WHERE workout_name = 'Push'", {}},
          Case{"DELETE FROM WORKOUT WHERE workout_name = 'Push'", {}},
          Case{"UPDATE WORKOUT SET workout_exercise_name = 'Flye' WHERE workout_exercise_name = 'Fly'",
               {"Day 1", "Bench", "Flye", "Dip"}}}) {
        SCOPED_TRACE(test.change);
        execute("DELETE FROM WORKOUT");
        insertPush();
        auto list = showWorkout("Push");
        chooseMenuItem(*list, 5);
        tapRow(*list, 2);
        tapRow(*list, 3);
        // Changed after the marks are set but before the mode ends.
        execute(test.change);
        const auto before = rows(stored);
        tapBarButton(list->rightButton);
        settle();
        EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
        EXPECT_EQ(rows(stored), before);
        EXPECT_TRUE(statementsHandedToWatch().empty());
        EXPECT_EQ(namesIn(*list->tableView), test.shown);
        // Waited out so the next pass's status check sees only its own message.
        waitOutStatusMessages();
    }
}

// A pair parted by a move loses its marks a second later; rows drawn anew before then (Done, a
// mode entered) show the cleared marks once the check has run, as the database holds them.
TEST_F(WorkoutListTest, MarksClearedByTheCheckAfterAMoveLeaveTheRowsAtOnce) {
    const auto named = [](const char* picture) { return platform::Image::named(picture)->hash(); };
    // Outside the superset mode the accessory is a pencil button, inside it a picture; "no cell"
    // keeps an absent cell apart from one without a picture.
    const auto markOf = [](WorkoutExerciseListViewController& list, long row) -> std::string {
        auto cell = list.tableView->cellForRowAtIndexPath({0, row});
        if (!cell) {
            return "no cell";
        }
        if (auto pencil = std::dynamic_pointer_cast<platform::Button>(cell->accessoryView())) {
            return pencil->currentBackgroundImage() ? pencil->currentBackgroundImage()->hash() : "";
        }
        auto picture = std::dynamic_pointer_cast<platform::ImageView>(cell->accessoryView());
        return picture && picture->image() ? picture->image()->hash() : "";
    };
    struct Case {
        const char* name;
        std::size_t menuItemAfterDone;  // 0: none
        const char* unmarked;
        const char* marked;
    };
    // After Done rows show pencils; in the superset mode they show the selected and unselected
    // pictures.
    for (const Case& test : {Case{"Done", 0, "pencil", "pencil_superset"},
                             Case{"superset mode", 5, "superset_unselected", "superset_selected"}}) {
        SCOPED_TRACE(test.name);
        pairBenchAndFlyInPushsFirstOrder();
        auto list = showWorkout("Push");
        chooseMenuItem(*list, 0);
        // Moving Bench last parts Bench and Fly; Fly, now row 1, still shows its mark until the
        // check.
        ASSERT_TRUE(list->tableView->userMoveRow({0, 1}, {0, 3}));
        tapBarButton(list->rightButton);
        if (test.menuItemAfterDone) {
            chooseMenuItem(*list, test.menuItemAfterDone);
        }
        ASSERT_THAT(namesIn(*list->tableView), ElementsAre("Day 1", "Fly", "Dip", "Bench"));
        EXPECT_EQ(markOf(*list, 1), named(test.marked)) << "the check is still to come";
        advance(1.0);
        EXPECT_THAT(rows("SELECT DISTINCT superset FROM WORKOUT WHERE workout_name = 'Push'"),
                    ElementsAre("NO"));
        // Once the check has run, the exercise rows show the unmarked picture without a further
        // reload by the test.
        for (long row : {1, 2, 3}) {
            EXPECT_EQ(markOf(*list, row), named(test.unmarked)) << row;
        }
    }
}

TEST_F(WorkoutListTest, RestTimeModeSavesThePickedRowForEveryRowOfThatExerciseAndShowsRestTimes) {
    // A second Fly row, so the rest time must reach both of Fly's rows.
    insertRow("Push", {.name = "Fly", .order = "4"});
    // TimerSeconds and TimerRow are read as the default rest time and the picker's first row.
    KVDefaults::group().setInteger("TimerSeconds", 60);
    KVDefaults::group().setInteger("TimerRow", 3);
    auto list = showWorkout("Push");
    EXPECT_EQ(detailOf(*list, 2), "") << "no rest times while LastBreaktimer is off";
    chooseMenuItem(*list, 4);
    tapRow(*list, 2);
    ASSERT_TRUE(list->timerPickerView);
    EXPECT_EQ(list->timerPickerView->pickerView->selectedRowInComponent(0), 3);
    // Picker row 5 is stored as 90, as the statement expected below shows.
    list->timerPickerView->pickerView->selectRow(5, 0, false);
    list->timerDoneButtonPressed();
    // One statement by exercise name and workout covers both Fly rows.
    EXPECT_THAT(statementsHandedToWatch(),
                ElementsAre("UPDATE WORKOUT SET last_breaktimer='90' WHERE workout_exercise_name='Fly' and "
                            "workout_name='Push'"));
    EXPECT_THAT(notificationsHandedToWatch(), ElementsAre(""));
    EXPECT_THAT(rows("SELECT last_breaktimer FROM WORKOUT WHERE workout_exercise_name = 'Fly'"),
                ElementsAre("90", "90"));
    // Leaving the mode turns LastBreaktimer on, so the rows show rest times: Fly its own 90, Bench
    // the default 60 before its 3 x 10.
    tapBarButton(list->rightButton);
    EXPECT_TRUE(KVDefaults::group().boolForKey("LastBreaktimer"));
    EXPECT_EQ(detailOf(*list, 2), kPicture + std::string(" 90 Sec "));
    EXPECT_EQ(detailOf(*list, 1), kPicture + std::string(" 60 Sec ") + kPicture + " 3 x 10");
}

// Leaving the rest-time mode turns the rest times on; when that cannot be written it is told and
// the list shows none, as the next start will.
TEST_F(WorkoutListTest, RestTimesThatCannotBeTurnedOnAreToldAndNotShown) {
    auto list = showWorkout("Push");
    chooseMenuItem(*list, 4);
    // Made unwritable only after the mode is entered, so only turning the rest times on fails.
    makeUnwritable(KVDefaults::group());
    tapBarButton(list->rightButton);
    EXPECT_EQ(statusMessage(), SettingsChange::kDefaultText);
    EXPECT_FALSE(KVDefaults::group().boolForKey("LastBreaktimer"));
    EXPECT_EQ(detailOf(*list, 2), "");
}

TEST_F(WorkoutListTest, HeaderAndTargetEditorsWriteTheirRowAndTheListReloads) {
    auto list = showWorkout("Push");
    // A new header puts the list into editing while its editor is open.
    chooseMenuItem(*list, 2);
    auto header = sheetEditor<SeparatorAddViewController>();
    ASSERT_TRUE(header);
    EXPECT_TRUE(list->tableView->isEditing());
    // The apostrophe checks quoting: it is written doubled in the statement. The header takes
    // order 4, after the highest order 3.
    ASSERT_TRUE(driver_->typeInto(header->separatorNameTextfield->id(), "Joe's Day"));
    tapBarButton(header->navigationItem()->rightBarButtonItem());
    settle();
    EXPECT_THAT(
        statementsHandedToWatch(),
        ElementsAre(
            "INSERT OR REPLACE INTO WORKOUT ('workout_name', 'workout_exercise_name', 'order_nr', "
            "'is_separator', 'exercise_musclegroup', 'target_set_nr', 'target_reps_nr', 'last_weight', "
            "'last_reps', 'last_note', 'superset') VALUES ('Push', 'Joe''s Day', '4', 'YES', "
            "'musclegroup', '', '', '', '', '', 'NO')"));
    EXPECT_THAT(namesIn(*list->tableView), ElementsAre("Day 1", "Bench", "Fly", "Dip", "Joe's Day"));
    EXPECT_FALSE(platform::FormSheetPresenter::topmostFormSheet());

    // In editing, tapping a header opens its editor on that row, which writes by the row's id from
    // the list's array.
    tapRow(*list, 4);
    auto rename = sheetEditor<SeparatorAddViewController>();
    ASSERT_TRUE(rename && rename->isEditing());
    rename->separatorNameTextfield->setText("Joe's Days");
    tapBarButton(rename->navigationItem()->rightBarButtonItem());
    settle();
    EXPECT_EQ(statementsHandedToWatch().back(),
              "UPDATE WORKOUT set workout_exercise_name='Joe''s Days' where workout_name = 'Push' and "
              "workout_id = '" +
                  list->exercisesForWorkoutArray[4][WorkoutRowEntry::kWorkoutID] + "'");
    EXPECT_THAT(namesIn(*list->tableView), ElementsAre("Day 1", "Bench", "Fly", "Dip", "Joe's Days"));
    // Ends editing before the targets mode is chosen.
    tapBarButton(list->rightButton);

    chooseMenuItem(*list, 3);
    EXPECT_EQ(detailOf(*list, 2), "Target sets and reps");
    tapRow(*list, 2);
    auto targets = sheetEditor<TargetSetsRepsViewController>();
    ASSERT_TRUE(targets);
    for (const auto& field : {targets->sets, targets->reps}) {
        const auto keyboard = field->snapshotTree()["keyboard"];
        EXPECT_EQ(keyboard["spellCheck"], false);
        EXPECT_EQ(keyboard["autocorrection"], false);
    }
    targets->sets->setText("3");
    // A decimal comma is stored and shown as a point: 12,5 becomes 12.5.
    targets->reps->setText("12,5");
    tapBarButton(targets->navigationItem()->rightBarButtonItem());
    settle();
    EXPECT_EQ(
        statementsHandedToWatch().back(),
        "UPDATE 'WORKOUT' SET 'target_set_nr'='3','target_reps_nr'='12.5' where  'WORKOUT'.'workout_id'='" +
            list->exercisesForWorkoutArray[2][WorkoutRowEntry::kWorkoutID] + "'");
    EXPECT_EQ(detailOf(*list, 2), "3 x 12.5");
    // Dip's row is unchanged: only reps, 12.
    EXPECT_EQ(detailOf(*list, 3), "12");
}

// A row changes underneath the open header or target editor: another tab renames the workout,
// the watch deletes the row. Saving writes nothing, says why, and the editor stays open.
TEST_F(WorkoutListTest, AnEditorWhoseRowChangedMeanwhileSavesNothingAndStaysOpen) {
    // menuItem 0 opens editing, where row 0, the header, opens the header editor; menuItem 3 with
    // row 2 opens Fly's targets.
    struct Case {
        const char* name;
        std::size_t menuItem;
        long row;
        const char* change;
    };
    const std::string stored =
        "SELECT workout_name || '|' || IFNULL(workout_exercise_name, '') || '|' || IFNULL(target_set_nr, '') "
        "FROM WORKOUT ORDER BY workout_id";
    for (const Case& test :
         {Case{"header, workout renamed", 0, 0,
               "UPDATE WORKOUT SET workout_name = 'Push A' WHERE workout_name = 'Push'"},
          Case{"header, row deleted", 0, 0, "DELETE FROM WORKOUT WHERE workout_exercise_name = 'Day 1'"},
          Case{"targets, row deleted", 3, 2, "DELETE FROM WORKOUT WHERE workout_exercise_name = 'Fly'"}}) {
        SCOPED_TRACE(test.name);
        execute("DELETE FROM WORKOUT");
        insertPush();
        auto list = showWorkout("Push");
        chooseMenuItem(*list, test.menuItem);
        tapRow(*list, test.row);
        std::shared_ptr<platform::ViewController> editor;
        // The editor opened depends on the case, so each type is probed in turn.
        if (auto header = sheetEditor<SeparatorAddViewController>()) {
            ASSERT_TRUE(header->isEditing());
            header->separatorNameTextfield->setText("Day 2");
            editor = header;
        } else if (auto targets = sheetEditor<TargetSetsRepsViewController>()) {
            targets->sets->setText("5");
            editor = targets;
        }
        ASSERT_TRUE(editor);
        // Made while the editor is open, after its text is set.
        execute(test.change);
        const auto before = rows(stored);
        tapBarButton(editor->navigationItem()->rightBarButtonItem());
        settle();
        EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
        // The editor stays open with the person's text; the cancel button closes it before the
        // next pass.
        ASSERT_TRUE(platform::FormSheetPresenter::topmostFormSheet());
        EXPECT_EQ(rows(stored), before);
        EXPECT_TRUE(statementsHandedToWatch().empty());
        tapBarButton(editor->navigationItem()->leftBarButtonItem());
        settle();
        waitOutStatusMessages();
    }
}

// The workout changes underneath the open header editor of a new header: another tab renames it,
// the watch deletes it. Saving writes no header under a name no workout has, says why, and the
// editor stays open.
TEST_F(WorkoutListTest, AHeaderForAWorkoutRenamedOrDeletedMeanwhileIsNotWritten) {
    const std::string stored = kWorkoutRowNames;
    for (const char* change : kPushChangedMeanwhile) {
        SCOPED_TRACE(change);
        execute("DELETE FROM WORKOUT");
        insertPush();
        auto list = showWorkout("Push");
        chooseMenuItem(*list, 2);
        auto header = sheetEditor<SeparatorAddViewController>();
        ASSERT_TRUE(header);
        // A new header, not the editor of an existing one.
        ASSERT_FALSE(header->isEditing());
        header->separatorNameTextfield->setText("Day 2");
        execute(change);
        const auto before = rows(stored);
        tapBarButton(header->navigationItem()->rightBarButtonItem());
        settle();
        EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
        EXPECT_EQ(rows(stored), before);
        EXPECT_TRUE(statementsHandedToWatch().empty());
        ASSERT_TRUE(platform::FormSheetPresenter::topmostFormSheet());
        // The typed name survives the refused save.
        EXPECT_EQ(header->separatorNameTextfield->text(), "Day 2");
        tapBarButton(header->navigationItem()->leftBarButtonItem());
        settle();
        waitOutStatusMessages();
    }
}

// The list acts on a row another tab or the watch changed meanwhile: a delete of a row whose
// exercise was renamed, a move over a row deleted, a rest time for a renamed row. Nothing is
// written, the person is told, and the list shows the rows as they now stand.
TEST_F(WorkoutListTest, ListActionsOnRowsChangedMeanwhileWriteNothingAndShowTheRowsAsTheyStand) {
    struct Case {
        const char* name;
        std::size_t menuItem;
        const char* change;
        std::function<void(WorkoutExerciseListViewController&)> act;
        std::vector<std::string> shown;
    };
    const std::string stored =
        "SELECT IFNULL(workout_exercise_name, '') || '|' || order_nr || '|' || IFNULL(last_breaktimer, '') "
        "FROM WORKOUT ORDER BY workout_id";
    // Row 3 is Dip; the case renames it just before the delete.
    const auto deleteDip = [](WorkoutExerciseListViewController& list) {
        ASSERT_TRUE(
            list.tableView->userCommitEditingStyle({0, 3}, platform::TableViewCellEditingStyle::Delete));
    };
    // Bench moves over where Fly stood; the case deletes Fly first.
    const auto moveBenchLast = [](WorkoutExerciseListViewController& list) {
        ASSERT_TRUE(list.tableView->userMoveRow({0, 1}, {0, 3}));
    };
    const auto restForFly = [this](WorkoutExerciseListViewController& list) {
        tapRow(list, 2);
        ASSERT_TRUE(list.timerPickerView);
        // Picker row 5 is the 90 seconds of the rest-time test.
        list.timerPickerView->pickerView->selectRow(5, 0, false);
        list.timerDoneButtonPressed();
    };
    for (const Case& test :
         {Case{"delete, exercise renamed",
               0,
               "UPDATE WORKOUT SET workout_exercise_name = 'Dips' WHERE workout_exercise_name = 'Dip'",
               deleteDip,
               {"Day 1", "Bench", "Fly", "Dips"}},
          Case{"move, row deleted",
               0,
               "DELETE FROM WORKOUT WHERE workout_exercise_name = 'Fly'",
               moveBenchLast,
               {"Day 1", "Bench", "Dip"}},
          Case{"rest time, exercise renamed",
               4,
               "UPDATE WORKOUT SET workout_exercise_name = 'Flye' WHERE workout_exercise_name = 'Fly'",
               restForFly,
               {"Day 1", "Bench", "Flye", "Dip"}}}) {
        SCOPED_TRACE(test.name);
        execute("DELETE FROM WORKOUT");
        insertPush();
        auto list = showWorkout("Push");
        chooseMenuItem(*list, test.menuItem);
        // Made after the menu item is chosen but before the act.
        execute(test.change);
        const auto before = rows(stored);
        test.act(*list);
        settle();
        EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
        EXPECT_EQ(rows(stored), before);
        EXPECT_EQ(namesIn(*list->tableView), test.shown);
        EXPECT_TRUE(statementsHandedToWatch().empty());
        waitOutStatusMessages();
    }
}

// SQLite gives a new row the id of the newest row once that one is deleted. Another tab deletes
// the newest row the list shows and adds a row, which takes its id: in another workout, or in
// this one under another name. The editors opened on the old row and the list's delete and move
// write nothing on the new row; the person is told, an editor stays open and the list shows the
// rows as they now stand.
TEST_F(WorkoutListTest, ActionsOnARowWhoseIdANewerRowTookWriteNothing) {
    const std::string stored =
        "SELECT workout_id || '|' || workout_name || '|' || IFNULL(workout_exercise_name, '') || '|' || "
        "order_nr || '|' || IFNULL(target_set_nr, '') FROM WORKOUT ORDER BY workout_id";
    using Step = std::function<void(WorkoutExerciseListViewController&)>;
    struct Case {
        const char* name;
        Row newest;
        // The row the other tab adds, and its workout.
        const char* addedTo;
        Row added;
        // Before the other tab's change, and after it.
        Step open;
        Step act;
        bool inEditor;
    };
    // Row 4 is the row inserted last, which holds the highest id.
    const auto openEditorOnNewest = [this](std::size_t menuItem) {
        return [this, menuItem](WorkoutExerciseListViewController& list) {
            chooseMenuItem(list, menuItem);
            tapRow(list, 4);
        };
    };
    const auto saveTargets = [this](WorkoutExerciseListViewController&) {
        auto targets = sheetEditor<TargetSetsRepsViewController>();
        ASSERT_TRUE(targets);
        targets->sets->setText("5");
        tapBarButton(targets->navigationItem()->rightBarButtonItem());
    };
    const auto renameHeader = [this](WorkoutExerciseListViewController&) {
        auto header = sheetEditor<SeparatorAddViewController>();
        ASSERT_TRUE(header && header->isEditing());
        header->separatorNameTextfield->setText("Day 3");
        tapBarButton(header->navigationItem()->rightBarButtonItem());
    };
    const auto startEditing = [this](WorkoutExerciseListViewController& list) { chooseMenuItem(list, 0); };
    const auto deleteNewest = [](WorkoutExerciseListViewController& list) {
        ASSERT_TRUE(
            list.tableView->userCommitEditingStyle({0, 4}, platform::TableViewCellEditingStyle::Delete));
    };
    const auto moveBenchLast = [](WorkoutExerciseListViewController& list) {
        ASSERT_TRUE(list.tableView->userMoveRow({0, 1}, {0, 4}));
    };
    insertExercise("Curl", "Arms", "Biceps Brachii", "104");
    insertExercise("Row", "Back", "Latissimus Dorsi", "105");
    // Curl at order 4 becomes Push's fifth row; rowing at order 0 is the first row of Pull.
    const Row curl{.name = "Curl", .order = "4"};
    const Row rowing{.name = "Row", .order = "0"};
    // In order: Pull's Row takes the id of the targets' Curl; Push's own Curl takes the id of the
    // header being renamed; a Curl in Pull takes the id and the name of the Curl being deleted;
    // Pull's Row takes the id of Curl, over which Bench moves.
    for (const Case& test :
         {Case{"targets, taken in another workout", curl, "Pull", rowing, openEditorOnNewest(3), saveTargets,
               true},
          Case{"header rename, taken by an exercise of this workout",
               {.name = "Day 2", .order = "4", .separator = true},
               "Push",
               curl,
               openEditorOnNewest(0),
               renameHeader,
               true},
          Case{"delete, taken by a row of that name in another workout", curl, "Pull", curl, startEditing,
               deleteNewest, false},
          Case{"move, taken in another workout", curl, "Pull", rowing, startEditing, moveBenchLast, false}}) {
        SCOPED_TRACE(test.name);
        execute("DELETE FROM WORKOUT");
        // Pull's workout goes in before Push's rows, so the newest row is test.newest.
        insertWorkout("Pull", "2");
        insertPush();
        insertRow("Push", test.newest);
        auto list = showWorkout("Push");
        ASSERT_EQ(namesIn(*list->tableView).size(), 5u);
        // The editor or editing is opened while the old row still stands.
        test.open(*list);
        const std::string newest = value("SELECT MAX(workout_id) FROM WORKOUT");
        execute("DELETE FROM WORKOUT WHERE workout_id = " + newest);
        insertRow(test.addedTo, test.added);
        ASSERT_EQ(value("SELECT MAX(workout_id) FROM WORKOUT"), newest) << "the new row takes the id";
        const auto before = rows(stored);
        test.act(*list);
        settle();
        EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
        EXPECT_EQ(rows(stored), before);
        EXPECT_TRUE(statementsHandedToWatch().empty());
        auto sheet = platform::FormSheetPresenter::topmostFormSheet();
        // Editors stay open and are closed by their cancel button; the list cases reload and show
        // Push without its deleted row, as the rows Pull gained are not Push's.
        EXPECT_EQ(bool(sheet), test.inEditor);
        if (sheet) {
            auto editor = std::dynamic_pointer_cast<platform::NavigationController>(
                sheet->presentedFormSheetViewController());
            ASSERT_TRUE(editor);
            tapBarButton(editor->topViewController()->navigationItem()->leftBarButtonItem());
            settle();
        } else {
            EXPECT_THAT(namesIn(*list->tableView), ElementsAre("Day 1", "Bench", "Fly", "Dip"));
        }
        waitOutStatusMessages();
    }
}

// Another tab renames what the list read and gives its old name to another: the workout (Push
// becomes Zed, then its copy Pull becomes Push) or an exercise (Fly becomes Flye, then Bench becomes
// Fly). A new header, the supersets, a rest time and the superset rule a second after a move act on
// the rows the list read or on none: nothing is written over the rows that now hold the names, and
// the person is told (the rule, which runs unseen, only leaves the other workout alone).
TEST_F(WorkoutListTest, ActionsOnAWorkoutOrRowWhoseNameAnotherTookMeanwhileWriteNothing) {
    using Act = std::function<void()>;
    struct Case {
        const char* name;
        std::vector<const char*> chain;
        // Opens what acts, before the other tab's change; returns the act.
        std::function<Act(WorkoutExerciseListViewController&)> open;
        bool told;
    };
    // Push becomes Zed, then Pull takes the name Push.
    const std::vector<const char*> workoutChain = {
        "UPDATE WORKOUT SET workout_name = 'Zed' WHERE workout_name = 'Push'",
        "UPDATE WORKOUT SET workout_name = 'Push' WHERE workout_name = 'Pull'"};
    // Fly becomes Flye, then Bench takes the name Fly, in both workouts.
    const std::vector<const char*> exerciseChain = {
        "UPDATE WORKOUT SET workout_exercise_name = 'Flye' WHERE workout_exercise_name = 'Fly'",
        "UPDATE WORKOUT SET workout_exercise_name = 'Fly' WHERE workout_exercise_name = 'Bench'"};
    const std::string stored =
        "SELECT workout_id || '|' || workout_name || '|' || IFNULL(workout_exercise_name, '') || '|' || "
        "order_nr || '|' || IFNULL(superset, '') || '|' || IFNULL(last_breaktimer, '') FROM WORKOUT "
        "ORDER BY workout_id";
    // The act saves, expects the editor to stay open and cancels it; without an editor the act
    // only fails the test.
    const auto newHeader = [this](WorkoutExerciseListViewController& list) -> Act {
        chooseMenuItem(list, 2);
        auto header = sheetEditor<SeparatorAddViewController>();
        if (!header) {
            return [] { FAIL() << "no header editor"; };
        }
        header->separatorNameTextfield->setText("Day 2");
        return [this, header] {
            tapBarButton(header->navigationItem()->rightBarButtonItem());
            ASSERT_TRUE(platform::FormSheetPresenter::topmostFormSheet());
            tapBarButton(header->navigationItem()->leftBarButtonItem());
        };
    };
    const auto supersets = [this](WorkoutExerciseListViewController& list) -> Act {
        chooseMenuItem(list, 5);
        tapRow(list, 2);
        tapRow(list, 3);
        // Captures the list by reference; it lives until the end of the loop pass that runs the
        // act.
        return [this, &list] { tapBarButton(list.rightButton); };
    };
    const auto restForFly = [this](WorkoutExerciseListViewController& list) -> Act {
        chooseMenuItem(list, 4);
        tapRow(list, 2);
        return [&list] {
            ASSERT_TRUE(list.timerPickerView);
            list.timerPickerView->pickerView->selectRow(5, 0, false);
            list.timerDoneButtonPressed();
        };
    };
    const auto ruleAfterMove = [this](WorkoutExerciseListViewController& list) -> Act {
        chooseMenuItem(list, 0);
        EXPECT_TRUE(list.tableView->userMoveRow({0, 1}, {0, 3}));
        // The act is only the second that brings the check.
        return [this] { advance(1.0); };
    };
    // The rule tells nobody, so its case expects an empty status; only the rows must stay as they
    // were.
    for (const Case& test : {Case{"new header, workout", workoutChain, newHeader, true},
                             Case{"supersets, workout", workoutChain, supersets, true},
                             Case{"rest time, workout", workoutChain, restForFly, true},
                             Case{"rest time, exercise", exerciseChain, restForFly, true},
                             Case{"rule after a move, workout", workoutChain, ruleAfterMove, false}}) {
        SCOPED_TRACE(test.name);
        execute("DELETE FROM WORKOUT");
        insertPush();
        insertWorkout("Pull", "2");
        // Pull's marks on Bench and Dip are not neighbours, so a write or check aimed at the name
        // Push would change them once Pull takes that name.
        insertRow("Pull", {.name = "Day 1", .order = "0", .separator = true});
        insertRow("Pull", {.name = "Bench", .order = "1", .superset = "YES"});
        insertRow("Pull", {.name = "Fly", .order = "2"});
        insertRow("Pull", {.name = "Dip", .order = "3", .superset = "YES"});
        auto list = showWorkout("Push");
        const auto act = test.open(*list);
        // Counted after opening, since the move in ruleAfterMove hands on its renumbering first.
        const auto sent = statementsHandedToWatch().size();
        for (const char* change : test.chain) {
            execute(change);
        }
        const auto before = rows(stored);
        act();
        settle();
        EXPECT_EQ(statusMessage(), test.told ? WriteFailure::kChangedMeanwhileText : "");
        EXPECT_EQ(rows(stored), before);
        EXPECT_EQ(statementsHandedToWatch().size(), sent);
        // Settles again before waiting out the message, for anything the act left queued.
        settle();
        waitOutStatusMessages();
    }
}

TEST_F(WorkoutListTest, AddingExercisesOpensPickingWithTheRowCount) {
    auto list = showWorkout("Push");
    chooseMenuItem(*list, 1);
    auto groups = std::dynamic_pointer_cast<ExerciseViewController>(navigation_->topViewController());
    ASSERT_TRUE(groups);
    EXPECT_EQ(groups->workoutName, "Push");
    // The picked exercises are to follow the last row: orders 0 to 3 give 4.
    EXPECT_EQ(delegate_->order_nr, 4);
    EXPECT_TRUE(list->tableView->isEditing());
}

TEST_F(WorkoutListTest, AddedRowsFollowTheHighestOrderWhateverWasDeleted) {
    struct Case {
        const char* deleted;     // the row deleted first, by name; none when empty
        const char* extraOrder;  // the order of one more exercise row; none when empty
        const char* header;      // the order the new header takes; the picked exercises follow it
        bool moved = false;      // the second row moved to the end before the header is added
    };
    // The header takes one above the highest remaining order without its fraction: deleting Dip
    // beside a Fly at 2.5 leaves 2.5 highest and the header takes 3. A move renumbers the rows
    // from 0 first, so five rows with one at 111 give a header at 5.
    const std::vector<Case> cases = {
        {"", "", "4"},          {"Fly", "", "4"},       {"Day 1", "", "4"},
        {"Dip", "", "3"},       {"Dip", "2.5", "3"},    {"", "111", "112"},
        {"", "111", "5", true}, {"Fly", "", "3", true}, {"", "", "4", true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.deleted) + " / " + test.extraOrder + (test.moved ? " / moved" : ""));
        // Rows with no exercise name stay, so the Push workout itself remains.
        execute("DELETE FROM WORKOUT WHERE workout_name = 'Push' AND workout_exercise_name IS NOT NULL");
        insertRow("Push", {.name = "Day 1", .order = "0", .separator = true});
        insertRow("Push", {.name = "Bench", .order = "1"});
        insertRow("Push", {.name = "Fly", .order = "2"});
        insertRow("Push", {.name = "Dip", .order = "3"});
        if (*test.extraOrder) {
            insertRow("Push", {.name = "Fly", .order = test.extraOrder});
        }
        auto list = showWorkout("Push");
        if (*test.deleted || test.moved) {
            chooseMenuItem(*list, 0);
        }
        if (*test.deleted) {
            const auto names = namesIn(*list->tableView);
            // With two Fly rows the first one found by name is the one deleted.
            const long row = std::find(names.begin(), names.end(), test.deleted) - names.begin();
            ASSERT_TRUE(list->tableView->userCommitEditingStyle({0, row},
                                                                platform::TableViewCellEditingStyle::Delete));
        }
        if (test.moved) {
            ASSERT_TRUE(list->tableView->userMoveRow({0, 1}, {0, 9}));
        }
        if (*test.deleted || test.moved) {
            tapBarButton(list->rightButton);
        }

        chooseMenuItem(*list, 2);
        auto header = sheetEditor<SeparatorAddViewController>();
        ASSERT_TRUE(header);
        ASSERT_TRUE(driver_->typeInto(header->separatorNameTextfield->id(), "Finisher"));
        tapBarButton(header->navigationItem()->rightBarButtonItem());
        settle();
        EXPECT_EQ(value("SELECT order_nr FROM WORKOUT WHERE workout_exercise_name = 'Finisher'"),
                  test.header);
        // No other Push row may share the header's order.
        EXPECT_EQ(value("SELECT count(*) FROM WORKOUT WHERE workout_name = 'Push' AND order_nr = '" +
                        std::string(test.header) + "'"),
                  "1");

        tapBarButton(list->rightButton);
        chooseMenuItem(*list, 1);
        // Done, then Add Exercises: the picked exercises go after the header, at its order plus
        // one.
        EXPECT_EQ(delegate_->order_nr, std::stol(test.header) + 1);
    }
}

TEST_F(WorkoutListTest, StartingATrainingOpensTheFirstExerciseWithTheWholeWorkoutAndStopEndsIt) {
    // Both timers exist before the list opens, so the bar shows at its full 44 points.
    delegate_->workoutTimer = std::make_unique<WorkoutTimer>();
    delegate_->breakTimer = std::make_unique<BreakTimer>();
    auto list = showWorkout("Push");
    ASSERT_EQ(list->workoutTimerView->frame().height(), 44);
    EXPECT_EQ(list->workoutTimerView->startButton->alpha(), 1);
    ASSERT_TRUE(driver_->tap(list->workoutTimerView->startButton->id())) << driver_->lastResult().reason;
    settle();
    auto& group = KVDefaults::group();
    const auto start = group.dateForKey("WKworkoutTimerStartDate");
    ASSERT_TRUE(start);
    EXPECT_TRUE(group.boolForKey("WKworkoutTimerRunning"));
    EXPECT_TRUE(delegate_->workoutTimer->isActive());
    EXPECT_EQ(list->workoutTimerView->layoutType(), 1);
    EXPECT_THAT(messageKeysSentToWatch(), ElementsAre("iOSworkoutTimerStarted"));

    auto log = std::dynamic_pointer_cast<ExerciseAddLogViewController>(navigation_->topViewController());
    ASSERT_TRUE(log);
    // Index 1 is the first exercise after the header. The header's places hold "id" and "LOGS",
    // and Fly, with no targets, holds "LOGS" too.
    EXPECT_EQ(log->swipeIndex, 1u);
    EXPECT_THAT(log->exerciseListForWorkout, ElementsAre("Day 1", "Bench", "Fly", "Dip"));
    EXPECT_THAT(log->separatorArray, ElementsAre("YES", "NO", "NO", "NO"));
    EXPECT_THAT(log->exerciseIDsArray, ElementsAre("id", "101", "102", "103"));
    EXPECT_THAT(log->targetSetsReps, ElementsAre("LOGS", "3\n10", "LOGS", "12"));
    EXPECT_EQ(log->supersetArray, list->supersetArray) << "the list's own array";
    EXPECT_EQ(log->cacheOfSectionShowLevel->at("Bench"), "1");
    EXPECT_TRUE(log->usePreviousLogsFlag);

    // Back at the list, five seconds pass, which become the training's length.
    settle();
    ASSERT_TRUE(driver_->back());
    settle();
    advance(5);
    // Sharing is allowed before the stop, so ending the training saves a workout.
    for (const auto& type : {platform::HealthObjectType::workoutType(),
                             platform::HealthObjectType::quantityTypeForIdentifier(
                                 platform::HealthQuantityTypeIdentifier::ActiveEnergyBurned)}) {
        platform::HealthStore::setAuthorizationStatus(type,
                                                      platform::HealthAuthorizationStatus::SharingAuthorized);
    }
    // A running break timer, which the stop must end as well, telling the watch.
    group.setObject("WKbreakTimerStartDate", platform::Value(platform::Clock::now()));
    delegate_->breakTimer->setCountDownToDate(platform::Clock::now().addingSeconds(90));
    delegate_->breakTimer->start();
    ASSERT_TRUE(driver_->tap(list->workoutTimerView->stopButton->id())) << driver_->lastResult().reason;
    ASSERT_TRUE(driver_->alertActionTitled("OK"));
    settle();
    EXPECT_FALSE(group.dateForKey("WKworkoutTimerStartDate"));
    EXPECT_FALSE(group.boolForKey("WKworkoutTimerRunning"));
    EXPECT_FALSE(delegate_->workoutTimer->isActive());
    EXPECT_FALSE(delegate_->breakTimer->isActive());
    EXPECT_EQ(list->workoutTimerView->layoutType(), 0);
    EXPECT_THAT(messageKeysSentToWatch(),
                ElementsAre("iOSworkoutTimerStarted", "iOSworkoutTimerStopped", "iOSbreakTimerStopped"));
    EXPECT_FALSE(list->presentedViewController()) << "no set logged: no summary";
    std::vector<std::shared_ptr<platform::HealthObject>> workouts;
    // The store saves on its own queue, so settling repeats, up to 100 times, until the workout
    // appears.
    for (int attempt = 0; attempt < 100 && workouts.empty(); ++attempt) {
        settle();
        workouts = platform::HealthStore::allObjects(platform::HealthObjectType::workoutType());
    }
    ASSERT_EQ(workouts.size(), 1u);
    auto workout = std::dynamic_pointer_cast<platform::HealthWorkout>(workouts[0]);
    ASSERT_TRUE(workout);
    EXPECT_EQ(workout->workoutActivityType(),
              platform::HealthWorkoutActivityType::TraditionalStrengthTraining);
    EXPECT_NEAR(workout->duration(), 5, 0.5);
    EXPECT_EQ(workout->metadata().at(platform::kHealthMetadataKeyWorkoutBrandName).stringValue(), "Push");
    EXPECT_EQ(workout->totalEnergyBurned()->doubleValueForUnit(platform::HealthUnit::kilocalorie()), 0);
}

TEST_F(WorkoutListTest, ATrainingTheWatchEndsOverTheListTakesItsWorkoutsName) {
    allowHealthWorkouts();
    auto list = showWorkout("Push");
    auto& group = KVDefaults::group();
    // A training started only through the stored start date and running flag, ended by the watch a
    // minute later.
    group.setObject("WKworkoutTimerStartDate", platform::Value(platform::Clock::now()));
    group.setBool("WKworkoutTimerRunning", true);
    advance(60);
    endTrainingOnTheWatch(delegate_.get());
    settle();
    const auto workouts = savedHealthWorkouts();
    ASSERT_EQ(workouts.size(), 1u);
    EXPECT_EQ(workouts[0]->metadata().at(platform::kHealthMetadataKeyWorkoutBrandName).stringValue(), "Push");
}

TEST_F(WorkoutListTest, ABrokenRowOpensNeitherDetailNorSetLoggingOnPhones) {
    // Ghost has no exercise record, which makes its row broken.
    insertRow("Push", {.name = "Ghost", .order = "5"});
    auto list = showWorkout("Push");
    settle();
    // Dismisses the alert that opening the workout raises for that row.
    driver_->alertAction(0);
    settle();
    tapRow(*list, 4);
    list->accessoryButtonTappedForRowWithIndexPath(*list->tableView, {0, 4});
    settle();
    // Neither the tap nor the accessory button pushed a screen.
    EXPECT_EQ(navigation_->topViewController(), list);
}

TEST(WorkoutTimerBar, LayoutTypesShowTheirControls) {
    auto bar = KVWorkoutTimerView::create(platform::Rect::make(0, 0, 375, 44));
    // A bar on its own starts with the start button hidden, before any layout type is set.
    EXPECT_EQ(bar->startButton->alpha(), 0);
    bar->setLayoutType(1);
    EXPECT_EQ(bar->stopButton->alpha(), 1);
    EXPECT_EQ(bar->startButton->alpha(), 0);
    EXPECT_FALSE(bar->workoutTimerButton->isUserInteractionEnabled());
    bar->setLayoutType(2);
    EXPECT_EQ(bar->layoutType(), 2);
    EXPECT_EQ(bar->stopButton->alpha(), 1);
    bar->setLayoutType(0);
    EXPECT_EQ(bar->startButton->alpha(), 1);
    EXPECT_EQ(bar->workoutTimerButton->alpha(), 0);
}

}  // namespace
