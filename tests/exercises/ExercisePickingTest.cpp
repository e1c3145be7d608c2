/*
 * Tests picking exercises into a workout from the Workouts tab. The checked rows of an exercise
 * list become WORKOUT rows numbered from a row count, and the same INSERT statements reach the
 * watch. Nothing is written when the rows could not be read, or when the workout or the exercises
 * changed before Save. The fixture seeds six exercises; startPicking stores the workout and shows
 * a three-deep stack topped by the muscle-group controller, and openGroup taps a group and returns
 * the list pushed above it. startPicking must run before openGroup, tapRow or save, since they use
 * the groups_ and navigation_ it sets.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CatalogueScreenTest.h"
#include "core/HeldWriteLock.h"
#include "core/ReadFailure.h"
#include "core/SQLiteConnection.h"
#include "core/SqlQuote.h"
#include "core/WriteFailure.h"
#include "exercises/ExerciseViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SearchDisplayController.h"
#include "support/WorkoutChangedMeanwhile.h"

using ::testing::ElementsAre;

namespace {

// Builds the statement the watch is expected to receive. The arguments are pasted in unquoted, so
// a name with an apostrophe must be passed with it doubled, as "Joe''s Day". The empty target,
// last and note columns and the 'NO' flags match the rows the tests read back.
std::string insertStatement(const std::string& workout, const std::string& exercise, const std::string& order,
                            const std::string& group, const std::string& id) {
    return "INSERT OR REPLACE INTO 'Workout' ('workout_name', 'workout_exercise_name', 'order_nr', "
           "'is_separator', 'exercise_musclegroup', 'target_set_nr', 'target_reps_nr', 'exercise_id', "
           "'last_weight', 'last_reps', 'last_note', 'superset') VALUES ('" +
           workout + "', '" + exercise + "', '" + order + "', 'NO', '" + group + "', '', '', '" + id +
           "', '', '', '', 'NO')";
}

// The Workouts tab's stack while picking: workouts, the workout's exercises, the muscle groups.
class ExercisePickingTest : public CatalogueScreenTest {
protected:
    void SetUp() override {
        CatalogueScreenTest::SetUp();
        // Sorted by name the six are Bench Press, Curl, Farmer's Walk, Row, Squat, Step Up, which
        // is the order the AllExercises list shows them in.
        insertExercise("Bench Press", "Chest", "Pectoralis Major", "101");
        insertExercise("Row", "Back", "Latissimus Dorsi", "102");
        insertExercise("Squat", "Legs", "Quadriceps", "103");
        insertExercise("Curl", "Arms", "Biceps Brachii", "104");
        // Farmer's Walk and Step Up share the id "id" and the group Legs, so only their names tell
        // them apart.
        insertExercise("Farmer's Walk", "Legs", "Trapezius", "id");
        insertExercise("Step Up", "Legs", "Quadriceps", "id");
    }

    // Picking for the stored workout of that name.
    void startPicking(const std::string& workout, long rowsOfWorkout) {
        // The workout's own row has no exercise name, so the queries filtering on
        // "workout_exercise_name IS NOT NULL" count only the rows Save adds.
        execute("INSERT INTO WORKOUT (workout_name, order_nr, is_separator) VALUES (" +
                SqlQuote::literal(workout) + ", '1', 'NO')");
        // The delegate's order_nr is the count that saves number from: with 3, the first exercise
        // saved gets order_nr 3 and the next gets 4.
        delegate_->order_nr = rowsOfWorkout;
        groups_ = std::make_shared<ExerciseViewController>();
        groups_->setWorkoutName(workout);
        // value returns the id as text; std::stol turns it into the number the controller keeps.
        groups_->setWorkoutID(std::stol(
            value("SELECT workout_id FROM WORKOUT WHERE workout_name = " + SqlQuote::literal(workout))));
        // Tag 1 puts the stack in the Workouts tab; the two plain controllers stand below the
        // groups, as the class comment lists them.
        navigation_ = showStack({std::make_shared<platform::ViewController>(),
                                 std::make_shared<platform::ViewController>(), groups_},
                                1);
    }
    std::shared_ptr<ExerciseListViewController> openGroup(const std::string& key) {
        const auto& keys = groups_->exerciseNameArray;
        // The row is the key's index among the groups. A key not among them gives one past the
        // last row, and the tap check then fails.
        const long row = std::find(keys.begin(), keys.end(), key) - keys.begin();
        EXPECT_TRUE(driver_->tapRow(groups_->view()->id(), 0, row)) << driver_->lastResult().reason;
        // dynamic_pointer_cast yields null when the top is not an exercise list, which callers
        // check with ASSERT_TRUE.
        return std::dynamic_pointer_cast<ExerciseListViewController>(navigation_->topViewController());
    }
    // Takes the row before the section, the reverse of the driver's order, so most calls can give
    // the row alone.
    void tapRow(const platform::TableView& table, long row, long section = 0) {
        EXPECT_TRUE(driver_->tapRow(table.id(), section, row)) << driver_->lastResult().reason;
    }
    void save(ExerciseListViewController& list) {
        auto button = list.navigationItem()->rightBarButtonItem();
        // A failing ASSERT here returns from this helper only; the calling test goes on with the
        // failure recorded.
        ASSERT_TRUE(button);
        ASSERT_EQ(button->systemItem(), platform::BarButtonSystemItem::Save);
        ASSERT_TRUE(driver_->tap(button->view()->id())) << driver_->lastResult().reason;
    }

    std::shared_ptr<ExerciseViewController> groups_;
    std::shared_ptr<platform::NavigationController> navigation_;
};

TEST_F(ExercisePickingTest, SaveInsertsTheCheckedExercisesFromTheWorkoutsRowCountOn) {
    startPicking("Push", 3);
    auto list = openGroup("AllExercises");
    ASSERT_TRUE(list);
    ASSERT_THAT(namesIn(*list->tableView()),
                ElementsAre("Bench Press", "Curl", "Farmer's Walk", "Row", "Squat", "Step Up"));
    // Taps on rows 0, 3, 4 and 3 check Bench Press, check Row, check Squat and then uncheck Row,
    // so Bench Press and Squat remain checked.
    tapRow(*list->tableView(), 0);
    tapRow(*list->tableView(), 3);
    tapRow(*list->tableView(), 4);
    tapRow(*list->tableView(), 3);
    // An index path is section then row: {0, 3} is Row, unchecked by the last tap.
    EXPECT_EQ(list->tableView()->cellForRowAtIndexPath({0, 0})->accessoryType(),
              platform::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(list->tableView()->cellForRowAtIndexPath({0, 3})->accessoryType(),
              platform::TableViewCellAccessoryType::None);
    EXPECT_EQ(navigation_->topViewController(), list);

    // Rows are numbered from the delegate's count of 3: Bench Press gets 3 and Squat gets 4, in
    // the order they were checked.
    save(*list);
    EXPECT_THAT(statementsHandedToWatch(),
                ElementsAre(insertStatement("Push", "Bench Press", "3", "Chest", "101"),
                            insertStatement("Push", "Squat", "4", "Legs", "103")));
    // One notification goes out per inserted exercise.
    EXPECT_THAT(notificationsHandedToWatch(),
                ElementsAre("iOSworkoutExercisesChanges", "iOSworkoutExercisesChanges"));
    EXPECT_THAT(
        rows("SELECT workout_name, workout_exercise_name, order_nr, is_separator, exercise_musclegroup, "
             "target_set_nr, target_reps_nr, exercise_id, last_weight, last_reps, last_note, superset "
             "FROM WORKOUT WHERE workout_exercise_name IS NOT NULL ORDER BY order_nr"),
        ElementsAre("Push|Bench Press|3|NO|Chest|||101||||NO", "Push|Squat|4|NO|Legs|||103||||NO"));
    EXPECT_EQ(navigation_->topViewController(), groups_);
}

TEST_F(ExercisePickingTest, TheInsertsReachTheWatchAfterTheyWereWrittenAndQuotesArriveIntact) {
    startPicking("Joe's Day", 0);
    // The Legs list is pushed directly rather than through openGroup, with the workout's name and
    // id copied from the groups controller.
    auto list = std::make_shared<ExerciseListViewController>();
    list->setMuscleGroup("Legs");
    list->setWorkoutName("Joe's Day");
    list->setWorkoutID(groups_->workoutID);
    navigation_->pushViewController(list, false);
    settle();
    // Rows 0 and 1 of Legs are Farmer's Walk and Squat.
    tapRow(*list->tableView(), 0);
    tapRow(*list->tableView(), 1);
    std::vector<std::vector<std::string>> handedAtCommits;
    // The hook runs before each commit and records what the watch holds by then. Every record
    // being empty shows that statements reach the watch only after the write commits.
    SQLiteConnection::setBeforeCommit(
        [&handedAtCommits](const auto&) { handedAtCommits.push_back(statementsHandedToWatch()); });
    save(*list);
    // The hook captures a local by reference, so it is cleared before the test's locals go.
    SQLiteConnection::setBeforeCommit(nullptr);

    // In the statements the apostrophes are doubled; read back from the table they are single.
    const auto first = insertStatement("Joe''s Day", "Farmer''s Walk", "0", "Legs", "id");
    const auto second = insertStatement("Joe''s Day", "Squat", "1", "Legs", "103");
    ASSERT_FALSE(handedAtCommits.empty());
    for (const auto& handed : handedAtCommits) {
        EXPECT_THAT(handed, ElementsAre());
    }
    EXPECT_THAT(statementsHandedToWatch(), ElementsAre(first, second));
    EXPECT_THAT(rows("SELECT workout_name, workout_exercise_name FROM WORKOUT WHERE workout_exercise_name IS "
                     "NOT NULL ORDER BY order_nr"),
                ElementsAre("Joe's Day|Farmer's Walk", "Joe's Day|Squat"));
}

TEST_F(ExercisePickingTest, UncheckingOneOfTwoCustomExercisesKeepsTheOthersPair) {
    startPicking("Legs Day", 2);
    auto list = openGroup("Legs");
    ASSERT_THAT(namesIn(*list->tableView()), ElementsAre("Farmer's Walk", "Squat", "Step Up"));
    // Taps on rows 0, 2 and 0 check Farmer's Walk, check Step Up and uncheck Farmer's Walk. Both
    // have the id "id", so unchecking must remove Farmer's Walk's name with one "id", leaving Step
    // Up paired with its own.
    tapRow(*list->tableView(), 0);
    tapRow(*list->tableView(), 2);
    tapRow(*list->tableView(), 0);
    EXPECT_THAT(list->exercisesToSave, ElementsAre("Step Up"));
    EXPECT_THAT(list->exercisesIDsToSave, ElementsAre("id"));
    save(*list);
    EXPECT_THAT(statementsHandedToWatch(),
                ElementsAre(insertStatement("Legs Day", "Step Up", "2", "Legs", "id")));
}

TEST_F(ExercisePickingTest, EachSaveOfOneVisitNumbersItsRowsAfterThoseOfTheSaveBefore) {
    startPicking("Full Body", 5);
    auto arms = openGroup("Arms");
    // Each save returns to the groups, and the next save of this visit continues the numbering:
    // Curl gets 5, then Squat 6 and Farmer's Walk 7 in the order tapped, nothing for Chest, then
    // Row 8.
    tapRow(*arms->tableView(), 0);
    save(*arms);
    ASSERT_EQ(navigation_->topViewController(), groups_);
    auto legs = openGroup("Legs");
    tapRow(*legs->tableView(), 1);
    tapRow(*legs->tableView(), 0);
    save(*legs);
    auto chest = openGroup("Chest");
    // Saving Chest with nothing checked adds no row and uses no number.
    save(*chest);
    auto back = openGroup("Back");
    tapRow(*back->tableView(), 0);
    save(*back);
    EXPECT_THAT(
        rows("SELECT workout_exercise_name, order_nr FROM WORKOUT WHERE workout_exercise_name IS NOT NULL"),
        ElementsAre("Curl|5", "Squat|6", "Farmer's Walk|7", "Row|8"));
}

TEST_F(ExercisePickingTest, SaveWithNothingCheckedOnlyReturns) {
    startPicking("Push", 1);
    auto list = openGroup("Chest");
    // Save with nothing checked writes nothing and still pops back to the groups.
    save(*list);
    EXPECT_TRUE(statementsHandedToWatch().empty());
    EXPECT_EQ(value("SELECT count(*) FROM WORKOUT WHERE workout_exercise_name IS NOT NULL"), "0");
    EXPECT_EQ(navigation_->topViewController(), groups_);
}

TEST_F(ExercisePickingTest, ChecksMadeInTheSearchResultsAreSavedAfterTheSearch) {
    startPicking("Push", 0);
    auto list = openGroup("AllExercises");
    // While the search is active the Save button is gone, so checks are saved only after the
    // search ends.
    ASSERT_TRUE(driver_->typeInto(list->mySearchBar->id(), "squ"));
    EXPECT_FALSE(list->navigationItem()->rightBarButtonItem());
    auto results = list->searchDisplayController->searchResultsTableView();
    ASSERT_THAT(namesIn(*results), ElementsAre("Squat"));
    tapRow(*results, 0);
    // Cancelling the search returns to the full list, where Squat is row 4 and keeps the check
    // made in the results.
    ASSERT_TRUE(driver_->tap(list->mySearchBar->cancelButton()->id()));
    EXPECT_EQ(list->tableView()->cellForRowAtIndexPath({0, 4})->accessoryType(),
              platform::TableViewCellAccessoryType::Checkmark);
    save(*list);
    EXPECT_THAT(statementsHandedToWatch(), ElementsAre(insertStatement("Push", "Squat", "0", "Legs", "103")));
}

TEST_F(ExercisePickingTest, AnExerciseDeletedWhilePickingLeavesTheSelection) {
    startPicking("Push", 0);
    auto list = openGroup("Chest");
    tapRow(*list->tableView(), 0);
    // Deleting the checked Bench Press from the list also drops it from the exercises to save, so
    // Save adds no workout row.
    auto event = platform::Event::of("delete", list->tableView()->id());
    event.section = 0;
    event.row = 0;
    ASSERT_TRUE(driver_->apply(event).accepted) << driver_->lastResult().reason;
    EXPECT_TRUE(list->exercisesToSave.empty());
    save(*list);
    // The watch receives two statements over this test, while the table ends with no exercise
    // rows.
    EXPECT_EQ(statementsHandedToWatch().size(), 2u);
    EXPECT_EQ(value("SELECT count(*) FROM WORKOUT WHERE workout_exercise_name IS NOT NULL"), "0");
}

// The rows are read again while another program holds the file, readers shut out: the checks made
// before stay, but Save writes none of them without their muscle groups as read. Back on the list
// once the lock has gone, the rows are read and Save writes the checked exercise.
TEST_F(ExercisePickingTest, ChecksAreNotSavedFromRowsThatCouldNotBeRead) {
    startPicking("Push", 0);
    auto list = openGroup("AllExercises");
    ASSERT_TRUE(list);
    tapRow(*list->tableView(), 0);
    {
        // Held with readers shut out, the lock makes the reload's read fail; the lock is released
        // at the closing brace.
        const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        list->reloadTable();
    }
    // Waiting out the reload's message means the one checked after Save is Save's own.
    waitOutStatusMessages();
    save(*list);
    settle();
    EXPECT_THAT(rows("SELECT workout_exercise_name FROM WORKOUT WHERE workout_exercise_name IS NOT NULL"),
                ElementsAre());
    EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
    EXPECT_EQ(navigation_->topViewController(), list);

    // Pushing a screen over the list and going back brings the list on screen again, which reads
    // the rows afresh now the lock is gone. The check on Bench Press made before the failed read
    // is still there.
    navigation_->pushViewController(std::make_shared<platform::ViewController>(), false);
    settle();
    ASSERT_TRUE(driver_->back());
    settle();
    save(*list);
    settle();
    EXPECT_THAT(rows("SELECT workout_exercise_name, exercise_musclegroup FROM WORKOUT WHERE "
                     "workout_exercise_name IS NOT NULL"),
                ElementsAre("Bench Press|Chest"));
}

// The workout the picking adds to changes before the save: another tab renames it, the watch
// deletes it. No row goes under a name no workout has, the person is told, and the picking stays
// with its checks.
// Renamed, deleted, or renamed while another workout took its name ("Push" renamed "Push A", then
// "Pull" renamed "Push").
TEST_F(ExercisePickingTest, NothingIsAddedToAWorkoutRenamedOrDeletedMeanwhile) {
    // The rows this query returns are compared before and after Save to show the refused save
    // changed no workout.
    const std::string stored = kWorkoutRowNames;
    // Each entry is the set of changes made between the check and the save. The third applies the
    // first change, then stores a workout Pull and renames it Push, so a workout of the picked
    // name exists again but is another one.
    const std::vector<std::vector<std::string>> changes = {
        {kPushChangedMeanwhile[0]},
        {kPushChangedMeanwhile[1]},
        {kPushChangedMeanwhile[0],
         "INSERT INTO WORKOUT (workout_name, order_nr, is_separator) VALUES ('Pull', '2', 'NO')",
         "UPDATE WORKOUT SET workout_name = 'Push' WHERE workout_name = 'Pull'"}};
    for (const auto& change : changes) {
        // Failures are labelled with the last statement of the change.
        SCOPED_TRACE(change.back());
        // Clearing the table lets each round start with only the workout startPicking stores.
        execute("DELETE FROM WORKOUT");
        startPicking("Push", 0);
        auto list = openGroup("Legs");
        ASSERT_TRUE(list);
        // Row 1 of Legs is Squat.
        tapRow(*list->tableView(), 1);
        for (const auto& statement : change) {
            execute(statement);
        }
        const auto before = rows(stored);
        save(*list);
        settle();
        EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
        EXPECT_EQ(rows(stored), before);
        EXPECT_TRUE(statementsHandedToWatch().empty());
        EXPECT_EQ(navigation_->topViewController(), list);
        EXPECT_THAT(list->exercisesToSave, ElementsAre("Squat"));
        // The message is waited out so the next round checks its own.
        waitOutStatusMessages();
    }
}

// Bench Press and Row are checked; before the save another tab deletes Bench Press, renames it,
// or gives its name to Row (Bench Press renamed "Zed Press", then Row renamed "Bench Press"). Row
// still stands as checked and is added, numbered from the workout's row count on; Bench Press,
// gone as it was shown, gets no row and is named. In the chain nothing stands and nothing is
// added: the picking stays, without the checks it can no longer save.
TEST_F(ExercisePickingTest, OnlyTheCheckedExercisesThatStillStandAreAdded) {
    // Each case gives the changes applied after both exercises are checked and the rows expected
    // to be added. Each row is its name, order_nr, group and id joined by '|'.
    struct Case {
        const char* name;
        std::vector<std::string> changes;
        std::vector<std::string> added;
    };
    const std::string addedRows =
        "SELECT workout_exercise_name || '|' || order_nr || '|' || exercise_musclegroup || '|' || "
        "exercise_id "
        "FROM WORKOUT WHERE workout_exercise_name IS NOT NULL ORDER BY workout_id";
    for (const Case& test :
         {Case{"deleted", {"DELETE FROM EXERCISE WHERE name = 'Bench Press'"}, {"Row|3|Back|102"}},
          Case{"renamed",
               {"UPDATE EXERCISE SET name = 'Incline Press' WHERE name = 'Bench Press'"},
               {"Row|3|Back|102"}},
          Case{"its name given to another",
               {"UPDATE EXERCISE SET name = 'Zed Press' WHERE name = 'Bench Press'",
                "UPDATE EXERCISE SET name = 'Bench Press' WHERE name = 'Row'"},
               {}}}) {
        SCOPED_TRACE(test.name);
        execute("DELETE FROM WORKOUT");
        // Both tables are emptied and only two exercises stored, so AllExercises shows just Bench
        // Press and Row.
        execute("DELETE FROM EXERCISE");
        insertExercise("Bench Press", "Chest", "Pectoralis Major", "101");
        insertExercise("Row", "Back", "Latissimus Dorsi", "102");
        startPicking("Push", 3);
        auto list = openGroup("AllExercises");
        ASSERT_TRUE(list);
        ASSERT_THAT(namesIn(*list->tableView()), ElementsAre("Bench Press", "Row"));
        tapRow(*list->tableView(), 0);
        tapRow(*list->tableView(), 1);
        for (const auto& change : test.changes) {
            execute(change);
        }
        // Counting before Save leaves only Save's statements in the difference, which must equal
        // the number of rows added.
        const auto handedBefore = statementsHandedToWatch().size();
        save(*list);
        settle();

        EXPECT_EQ(rows(addedRows), test.added);
        EXPECT_EQ(statementsHandedToWatch().size() - handedBefore, test.added.size());
        if (test.added.empty()) {
            EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
            EXPECT_EQ(navigation_->topViewController(), list);
            EXPECT_TRUE(list->exercisesToSave.empty());
            // After the chain the list shows the exercises under their new names, and without
            // checks a second Save adds nothing.
            EXPECT_THAT(namesIn(*list->tableView()), ElementsAre("Bench Press", "Zed Press"));
            save(*list);
            settle();
            EXPECT_EQ(rows(addedRows), test.added);
        } else {
            EXPECT_EQ(statusMessage(), "Not added, as changed or deleted elsewhere meanwhile: Bench Press");
            EXPECT_EQ(navigation_->topViewController(), groups_);
            // One row was added, so the count of 3 went to 4.
            EXPECT_EQ(delegate_->order_nr, 4);
        }
        waitOutStatusMessages();
    }
}

// Two exercises a person made may differ in their names only. One is checked; before the save
// another tab renames it "Zed Curl" and gives its name to the other: that one is another
// exercise and gets no row.
TEST_F(ExercisePickingTest, AnExerciseAlikeButForItsNameThatTookTheCheckedOnesNameIsNotAdded) {
    execute("DELETE FROM EXERCISE");
    // Both exercises share the group, the muscle and the id "id".
    insertExercise("Curl", "Arms", "Biceps Brachii", "id");
    insertExercise("Hammer Curl", "Arms", "Biceps Brachii", "id");
    startPicking("Push", 0);
    auto list = openGroup("AllExercises");
    ASSERT_TRUE(list);
    ASSERT_THAT(namesIn(*list->tableView()), ElementsAre("Curl", "Hammer Curl"));
    tapRow(*list->tableView(), 0);
    // After these two updates the row named Curl has the same group, muscle and id as the checked
    // one, yet Save adds nothing for it.
    execute("UPDATE EXERCISE SET name = 'Zed Curl' WHERE name = 'Curl'");
    execute("UPDATE EXERCISE SET name = 'Curl' WHERE name = 'Hammer Curl'");
    save(*list);
    settle();

    EXPECT_EQ(value("SELECT count(*) FROM WORKOUT WHERE workout_exercise_name IS NOT NULL"), "0");
    EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
    EXPECT_TRUE(statementsHandedToWatch().empty());
}

}  // namespace
