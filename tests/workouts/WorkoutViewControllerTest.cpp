/*
 * Tests the Workouts tab's list and the editor it opens for creating, copying and renaming
 * workouts. They cover adding-mode selection, reordering, deleting, the quick action, the
 * questionnaire and the fitness test. Each test writes rows through WorkoutScreenTest and acts
 * through the UI driver. It then checks the stored rows, the statements and notifications handed
 * to the watch, and the status message. Many tests open a screen, change the database behind it (a
 * held lock, a failing column read, a rename or delete by another tab), and then check that the
 * save writes nothing and the screen stays.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "WorkoutScreenTest.h"
#include "core/CustomTextField.h"
#include "core/FailingColumnRead.h"
#include "core/HeldWriteLock.h"
#include "core/KVConstants.h"
#include "core/KVDefaults.h"
#include "core/KVImageUtility.h"
#include "core/KVReview.h"
#include "core/PhoneWritesFirst.h"
#include "core/ReadFailure.h"
#include "core/WriteFailure.h"
#include "generator/PersonalWorkoutViewController.h"
#include "generator/TQFitnessTestController.h"
#include "generator/TQKeychain.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/Keychain.h"
#include "platform/services/KeyedArchive.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"
#include "support/CoreTestSupport.h"
#include "support/WorkoutChangedMeanwhile.h"
#include "workouts/WorkoutAddViewController.h"

using ::testing::ElementsAre;

namespace {

// Selects each workout's header row, where the exercise name is NULL, ordered numerically. The
// rows helper returns them as "name|order", for example "Legs|1".
constexpr const char* kNames =
    "SELECT workout_name, order_nr FROM WORKOUT WHERE workout_exercise_name IS NULL "
    "ORDER BY CAST(order_nr AS DECIMAL(10,2))";

class WorkoutsListTest : public WorkoutScreenTest {
protected:
    std::shared_ptr<WorkoutAddViewController> editorOnTop() {
        settle();
        // The create editor comes in a presented sheet, while rename and copy editors are pushed.
        // The presented controller is checked first, so either one is found.
        auto top = navigation_->presentedViewController()
                       ? std::dynamic_pointer_cast<platform::NavigationController>(
                             navigation_->presentedViewController())
                             ->topViewController()
                       : navigation_->topViewController();
        return std::dynamic_pointer_cast<WorkoutAddViewController>(top);
    }
    void typeName(WorkoutAddViewController& editor, const std::string& name) {
        // Clears the field first so that the typed text replaces the old name instead of adding to
        // it.
        editor.workoutNameTextfield->setText("");
        ASSERT_TRUE(driver_->typeInto(editor.workoutNameTextfield->id(), name))
            << driver_->lastResult().reason;
    }
    void save(WorkoutAddViewController& editor) {
        tapBarButton(editor.navigationItem()->rightBarButtonItem());
    }
    // The copy editor of the list's first workout, its fields open for typing.
    std::shared_ptr<WorkoutAddViewController> openCopyEditor(WorkoutViewController& workouts) {
        // Swipes the first workout and taps swipe button 1, which the later copyWorkout check
        // confirms is the copy action.
        if (!workouts.tableView()->userSwipeRow({1, 0}) ||
            !workouts.tableView()->userTapSwipeButton({1, 0}, 1)) {
            return nullptr;
        }
        auto editor = editorOnTop();
        if (!editor || !editor->copyWorkout) {
            return nullptr;
        }
        // The first tap on the right button makes the editor's fields editable; save taps the same
        // button again to store.
        tapBarButton(editor->navigationItem()->rightBarButtonItem());
        return editor;
    }
    // The editor of the list's first workout, its fields open for typing.
    std::shared_ptr<WorkoutAddViewController> openRenameEditor(WorkoutViewController& workouts) {
        // The accessory opens the same editor class, and copyWorkout being false tells the rename
        // editor apart from the copy editor.
        if (!workouts.tableView()->userTapAccessory({1, 0})) {
            return nullptr;
        }
        auto editor = editorOnTop();
        if (!editor || editor->copyWorkout) {
            return nullptr;
        }
        tapBarButton(editor->navigationItem()->rightBarButtonItem());
        return editor;
    }
    std::shared_ptr<PersonalWorkoutViewController> openQuestionnaire(WorkoutViewController& workouts) {
        // Section 0, row 0 is the entry row above the workouts, and tapping it presents the
        // questionnaire in a sheet.
        if (!driver_->tapRow(workouts.tableView()->id(), 0, 0)) {
            return nullptr;
        }
        settle();
        auto sheet =
            std::dynamic_pointer_cast<platform::NavigationController>(navigation_->presentedViewController());
        return sheet ? std::dynamic_pointer_cast<PersonalWorkoutViewController>(sheet->topViewController())
                     : nullptr;
    }
};

TEST_F(WorkoutsListTest, CreatingPutsTheNewWorkoutFirstAndRefusesAnExactlyEqualName) {
    insertWorkout("Legs", "1");
    insertWorkout("Push", "2");
    auto workouts = showWorkouts();
    EXPECT_THAT(namesIn(*workouts->tableView(), 1), ElementsAre("Legs", "Push"));
    EXPECT_EQ(workouts->tableView()->numberOfRowsInSection(0), 1) << "the entry row";

    tapBarButton(workouts->navigationItem()->leftBarButtonItem());
    auto editor = editorOnTop();
    ASSERT_TRUE(editor);
    // "Legs" matches the stored name exactly and is refused before anything is written or handed
    // to the watch.
    typeName(*editor, "Legs");
    save(*editor);
    EXPECT_EQ(statusMessage(), "Workout with this name already exists. Please choose another name.");
    EXPECT_TRUE(statementsHandedToWatch().empty());

    // Differs only in case, which is accepted. The description's apostrophe is doubled in the
    // statement below.
    typeName(*editor, "legs");
    editor->descriptionTextView->setText("Joe's plan");
    save(*editor);
    settle();
    // The existing workouts are renumbered from 1 first, and then the new one is inserted at order
    // 0. Each of the three statements comes with its own notification.
    EXPECT_THAT(
        statementsHandedToWatch(),
        ElementsAre(
            "UPDATE WORKOUT SET order_nr='1' where workout_name='Legs' AND workout_exercise_name is NULL",
            "UPDATE WORKOUT SET order_nr='2' where workout_name='Push' AND workout_exercise_name is NULL",
            "INSERT OR REPLACE INTO WORKOUT ('workout_name', 'workout_description', 'order_nr', "
            "'is_separator') VALUES ('legs', 'Joe''s plan', '0', 'NO')"));
    EXPECT_THAT(notificationsHandedToWatch(),
                ElementsAre("iOSworkoutChanges", "iOSworkoutChanges", "iOSworkoutChanges"));
    EXPECT_FALSE(
        std::dynamic_pointer_cast<platform::NavigationController>(navigation_->presentedViewController()))
        << "the editor's sheet has gone";
    EXPECT_THAT(namesIn(*workouts->tableView(), 1), ElementsAre("legs", "Legs", "Push"));
}

// The editor opened while another process held the file (readers shut out) could not read the
// stored names: its save reads them before it checks the name and renumbers the workouts.
TEST_F(WorkoutsListTest, ANewWorkoutIsCheckedAgainstNamesTheEditorCouldNotReadAsItOpened) {
    insertWorkout("Legs", "1", "mine");
    insertWorkout("Push", "2");
    auto workouts = showWorkouts();
    std::shared_ptr<WorkoutAddViewController> editor;
    {
        // Readers are shut out only while the editor opens, so its first reading of the names
        // fails. The save below runs after the lock has gone and has to read them itself.
        const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        tapBarButton(workouts->navigationItem()->leftBarButtonItem());
        editor = editorOnTop();
        ASSERT_TRUE(editor);
    }
    typeName(*editor, "Legs");
    save(*editor);
    EXPECT_EQ(statusMessage(), "Workout with this name already exists. Please choose another name.");
    // The refused save changed neither the order numbers nor Legs's description.
    EXPECT_THAT(rows(kNames), ElementsAre("Legs|1", "Push|2"));
    EXPECT_EQ(value("SELECT workout_description FROM WORKOUT WHERE workout_name = 'Legs'"), "mine");

    typeName(*editor, "Pull");
    save(*editor);
    // With the names readable, the new name is checked and stored at order 0, and the others keep
    // 1 and 2.
    EXPECT_THAT(rows(kNames), ElementsAre("Pull|0", "Legs|1", "Push|2"));
}

// Another program holds the file, readers shut out, as the Workouts tab opens and when a generated
// workout has the list read its workouts again: the list says that it could not read them instead
// of showing no workouts. Once the lock has gone, a new reading shows them.
TEST_F(WorkoutsListTest, AListThatCouldNotReadItsWorkoutsSaysSo) {
    insertWorkout("Push", "1");
    std::shared_ptr<WorkoutViewController> workouts;
    {
        const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        workouts = showWorkouts();
        settle();
        EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
        EXPECT_THAT(namesIn(*workouts->tableView(), 1), ElementsAre());
        // Waiting out the first message makes sure the second check sees a new message from the
        // reload, not the old one.
        waitOutStatusMessages();
        platform::NotificationCenter::defaultCenter().post("WorkoutGeneratedSuccessfully");
        settle();
        EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
    }
    waitOutStatusMessages();
    // The same notification, sent after the lock has gone, makes the list read again. This time it
    // succeeds and leaves no message.
    platform::NotificationCenter::defaultCenter().post("WorkoutGeneratedSuccessfully");
    settle();
    EXPECT_THAT(namesIn(*workouts->tableView(), 1), ElementsAre("Push"));
    EXPECT_EQ(statusMessage(), "");
}

// Another program holds the file, readers shut out, as the editor of a workout opens: its reads of
// the names, the description and the trained muscles wait for the lock once in all, and then it
// says that it could not read. A save is the person's next action and waits for the lock again.
TEST_F(WorkoutsListTest, AnEditorOpenedUnderAnotherProgramsLockWaitsForItOnce) {
    insertWorkout("Push", "1", "mine");
    auto workouts = showWorkouts();
    const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
    ASSERT_TRUE(lock.isHeld());
    // Only the difference in the wait counter is checked, so waits from earlier tests do not
    // matter. The three reads made while opening must add one wait, not three.
    const auto waitsBefore = PhoneWritesFirst::waitsBegun();
    ASSERT_TRUE(workouts->tableView()->userTapAccessory({1, 0}));
    auto editor = editorOnTop();
    ASSERT_TRUE(editor);
    EXPECT_EQ(PhoneWritesFirst::waitsBegun() - waitsBefore, 1u);
    EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);

    waitOutStatusMessages();
    // Unlocks the fields. The save then waits a second time and fails as a write, because the lock
    // is still held.
    tapBarButton(editor->navigationItem()->rightBarButtonItem());
    save(*editor);
    EXPECT_EQ(PhoneWritesFirst::waitsBegun() - waitsBefore, 2u);
    EXPECT_EQ(statusMessage(), WriteFailure::kDefaultText);
}

// The description cannot be read as the editor opens (a read fails while writes go through): the
// editor says so, and neither a rename nor a copy stores an empty description over the stored
// one. Once it can be read, the save reads it and keeps it.
TEST_F(WorkoutsListTest, AnEditorThatCouldNotReadTheDescriptionNeverStoresItEmpty) {
    // Runs once as a rename and once as a copy, starting again from an empty WORKOUT table each
    // time.
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "rename");
        waitOutStatusMessages();
        execute("DELETE FROM WORKOUT");
        insertWorkout("Push", "1", "mine");
        auto workouts = showWorkouts();
        std::shared_ptr<WorkoutAddViewController> editor;
        {
            // Only reads of workout_description fail, and only while this object is in scope;
            // other reads and all writes still work.
            const FailingColumnRead failing(databaseFile(), "WORKOUT", "workout_description");
            ASSERT_TRUE(failing.isActive());
            editor = copy ? openCopyEditor(*workouts) : openRenameEditor(*workouts);
            ASSERT_TRUE(editor);
            EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
            waitOutStatusMessages();
            typeName(*editor, "Pull");
            save(*editor);
            // The description is unknown, so the save refuses to write instead of storing an empty
            // one. Push keeps its name and its "mine".
            EXPECT_EQ(statusMessage(), WriteFailure::kDefaultText);
            EXPECT_THAT(rows(kNames), ElementsAre("Push|1"));
            EXPECT_EQ(value("SELECT workout_description FROM WORKOUT"), "mine");
        }
        // The column can be read again, so this save fills in the stored description and then
        // writes it under the new name.
        save(*editor);
        EXPECT_EQ(editor->descriptionTextView->text(), "mine");
        EXPECT_EQ(value("SELECT workout_description FROM WORKOUT WHERE workout_name = 'Pull'"), "mine");
    }
}

// The workout's trained muscles cannot be read as its editor opens while the rest can (a read fails
// between others that succeed): the editor says so instead of showing figures without muscles.
// Opened again once they can be read, it marks them.
TEST_F(WorkoutsListTest, AnEditorThatCouldNotReadTheTrainedMusclesSaysSo) {
    insertExercise("Bench", "Chest", "Pectoralis Major", "101");
    insertWorkout("Push", "1", "mine");
    insertRow("Push", {.name = "Bench", .order = "1"});
    auto workouts = showWorkouts();
    const auto openEditor = [&]() -> std::shared_ptr<WorkoutAddViewController> {
        return workouts->tableView()->userTapAccessory({1, 0}) ? editorOnTop() : nullptr;
    };
    {
        // Only primary_muscle fails. The description still loads, which shows the editor's other
        // reads succeeded.
        const FailingColumnRead failing(databaseFile(), "EXERCISE", "primary_muscle");
        ASSERT_TRUE(failing.isActive());
        auto editor = openEditor();
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->descriptionTextView->text(), "mine");
        EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
    }
    // Going back discards the editor that could not read, so the next tap opens a new one that
    // reads again.
    ASSERT_TRUE(driver_->back()) << driver_->lastResult().reason;
    settle();
    waitOutStatusMessages();
    auto editor = openEditor();
    ASSERT_TRUE(editor);
    // Builds the front image with Pectoralis Major marked, so comparing hashes shows the editor
    // marked Bench's muscle.
    const auto marked = KVImageUtility::trainedMuscleFrontWithArray({"Pectoralis Major"});
    ASSERT_TRUE(marked && editor->muscleImageView->image());
    EXPECT_EQ(editor->muscleImageView->image()->hash(), marked->hash());
    EXPECT_EQ(statusMessage(), "");
}

TEST_F(WorkoutsListTest, RenamingANameWithADoubledQuoteCarriesItsRowsAndLogs) {
    // The stored name holds two apostrophes, as the LOG row shows, which is written with four in
    // SQL.
    insertWorkout("Joe''s", "1", "old");
    insertRow("Joe''s", {.name = "Bench", .order = "0"});
    execute("INSERT INTO LOG (exercise_name, workout_name, date) VALUES ('Bench', 'Joe''''s', '2026-01-01')");
    auto workouts = showWorkouts();
    ASSERT_THAT(namesIn(*workouts->tableView(), 1), ElementsAre("Joe''s"));
    ASSERT_TRUE(workouts->tableView()->userTapAccessory({1, 0}));
    auto editor = editorOnTop();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->descriptionTextView->text(), "old");
    // The name field stays disabled until the right button is tapped.
    EXPECT_FALSE(editor->workoutNameTextfield->isEnabled());
    tapBarButton(editor->navigationItem()->rightBarButtonItem());
    typeName(*editor, "Joe''s");
    save(*editor);
    // Even its own current name counts as taken, so nothing is sent.
    EXPECT_TRUE(statementsHandedToWatch().empty()) << "its own name is taken";

    typeName(*editor, "Joe's Day");
    save(*editor);
    // The app doubles each stored apostrophe again in its WHERE clauses, so the two become four.
    // The LOG update carries the logs over to the new name.
    EXPECT_THAT(
        statementsHandedToWatch(),
        ElementsAre("UPDATE WORKOUT SET 'workout_name'='Joe''s Day','workout_description'='old' where "
                    "'WORKOUT'.'workout_name'='Joe''''s'",
                    "UPDATE LOG SET 'workout_name'='Joe''s Day' where 'LOG'.'workout_name'='Joe''''s'"));
    // Only the WORKOUT update comes with a notification; the LOG update's entry is empty.
    EXPECT_THAT(notificationsHandedToWatch(), ElementsAre("iOSworkoutChanges", ""));
    EXPECT_THAT(rows("SELECT DISTINCT workout_name FROM WORKOUT"), ElementsAre("Joe's Day"));
    EXPECT_THAT(rows("SELECT workout_name FROM LOG"), ElementsAre("Joe's Day"));
}

TEST_F(WorkoutsListTest, ACopyKeepsEveryRowAndReachesTheWatchWithItsRows) {
    insertExercise("Bench", "Chest", "Pectoralis Major", "101");
    insertWorkout("Push", "1");
    insertRow("Push", {.name = "Day 1", .order = "0", .separator = true});
    // Bench's YES has no marked neighbour, so the copy stores NO for it. Its exercise_id comes
    // from the EXERCISE row (101) rather than the stored 'id'.
    insertRow("Push", {.name = "Bench", .order = "1", .sets = "3", .reps = "10", .superset = "YES"});
    // Gone has no EXERCISE row and is copied with exercise_id 'id_broken' instead of being
    // dropped.
    insertRow("Push", {.name = "Gone", .order = "2", .musclegroup = "Legs"});
    auto workouts = showWorkouts();
    auto editor = openCopyEditor(*workouts);
    ASSERT_TRUE(editor);
    save(*editor);
    // The copy editor starts with the source's name, which is taken.
    EXPECT_TRUE(statementsHandedToWatch().empty()) << "a copy under the source's name is refused";
    typeName(*editor, "Push 2");
    save(*editor);

    EXPECT_THAT(
        rows("SELECT workout_exercise_name, order_nr, is_separator, exercise_musclegroup, target_set_nr, "
             "target_reps_nr, exercise_id, superset, last_weight FROM WORKOUT WHERE workout_name = 'Push 2' "
             "AND workout_exercise_name IS NOT NULL ORDER BY order_nr"),
        ElementsAre("Day 1|0|YES|musclegroup|||id|NO|", "Bench|1|NO|Chest|3|10|101|NO|",
                    "Gone|2|NO|Legs|||id_broken|NO|"));
    const auto sent = statementsHandedToWatch();
    // The last of the five statements is the last copied row, Gone, with an empty description.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(
        sent[4],
        "INSERT OR REPLACE INTO WORKOUT ('workout_name', 'workout_exercise_name', 'order_nr', "
        "'is_separator', "
        "'exercise_musclegroup', 'target_set_nr', 'target_reps_nr', 'exercise_id', 'workout_description', "
        "'last_weight', 'last_reps', 'last_note', 'superset') VALUES ('Push 2', 'Gone', '2', 'NO', 'Legs', "
        "'', "
        "'', 'id_broken', '', '', '', '', 'NO')");
    // The copy is stored at order 0, so it is listed before its source.
    EXPECT_THAT(namesIn(*workouts->tableView(), 1), ElementsAre("Push 2", "Push"));
}

// The rows of the workout copied cannot be read as the copy is saved (a read fails while writes go
// through): no copy without its rows is stored.
TEST_F(WorkoutsListTest, ACopyWhoseRowsCannotBeReadIsNotStored) {
    insertWorkout("Push", "1");
    insertRow("Push", {.name = "Bench", .order = "0", .sets = "3", .reps = "10"});
    auto workouts = showWorkouts();
    auto editor = openCopyEditor(*workouts);
    ASSERT_TRUE(editor);
    typeName(*editor, "Push 2");
    {
        // Reading the source's target_reps_nr fails during the save. The copy is refused as a
        // whole, so no header is stored without its rows.
        const FailingColumnRead failing(databaseFile(), "WORKOUT", "target_reps_nr");
        ASSERT_TRUE(failing.isActive());
        save(*editor);
        EXPECT_EQ(statusMessage(), WriteFailure::kDefaultText);
    }
    EXPECT_THAT(rows(kNames), ElementsAre("Push|1"));
    EXPECT_TRUE(statementsHandedToWatch().empty());
    // The typed name stays in the field, ready for another save.
    EXPECT_EQ(editor->workoutNameTextfield->text(), "Push 2");
}

TEST_F(WorkoutsListTest, DeletingKeepsLogsAndMovingRenumbersEveryWorkoutInsideItsSection) {
    insertWorkout("A", "1");
    insertWorkout("B", "2");
    insertWorkout("C", "3");
    insertRow("A", {.name = "Bench", .order = "0"});
    execute("INSERT INTO LOG (exercise_name, workout_name, date) VALUES ('Bench', 'A', '2026-01-01')");
    auto workouts = showWorkouts();
    tapBarButton(workouts->navigationItem()->rightBarButtonItem());
    ASSERT_TRUE(workouts->tableView()->isEditing());
    // The entry row in section 0 cannot be moved.
    EXPECT_FALSE(workouts->canMoveRowAtIndexPath(*workouts->tableView(), {0, 0}));
    // A drop into section 0 still lands inside the workouts section, at its top. Every workout is
    // then renumbered from 1, giving C, A, B.
    ASSERT_TRUE(workouts->tableView()->userMoveRow({1, 2}, {0, 0}));
    EXPECT_THAT(rows(kNames), ElementsAre("C|1", "A|2", "B|3"));
    EXPECT_THAT(
        statementsHandedToWatch(),
        ElementsAre(
            "UPDATE WORKOUT SET order_nr='1' where workout_name='C' AND workout_exercise_name is NULL",
            "UPDATE WORKOUT SET order_nr='2' where workout_name='A' AND workout_exercise_name is NULL",
            "UPDATE WORKOUT SET order_nr='3' where workout_name='B' AND workout_exercise_name is NULL"));

    ASSERT_TRUE(
        workouts->tableView()->userCommitEditingStyle({1, 1}, platform::TableViewCellEditingStyle::Delete));
    // Deleting A removes its header and its rows, but the LOG row for A stays.
    EXPECT_EQ(statementsHandedToWatch().back(), "DELETE FROM Workout where workout_name = 'A'");
    EXPECT_THAT(rows("SELECT COUNT(*) FROM WORKOUT WHERE workout_name = 'A'"), ElementsAre("0"));
    EXPECT_THAT(rows("SELECT workout_name FROM LOG"), ElementsAre("A"));
    EXPECT_THAT(namesIn(*workouts->tableView(), 1), ElementsAre("C", "B"));
}

TEST_F(WorkoutsListTest, AddingModeAppendsTheExerciseToTheCheckedWorkoutOnly) {
    insertWorkout("A", "1");
    insertWorkout("B", "2");
    execute(
        "INSERT INTO EXERCISE (name, musclegroup, primary_muscle, secondary_muscle, icon, image, video, "
        "description, skill_level, id) VALUES ('Joe''s Press', 'Chest', '', '', '', '', '', '', '', '1''2')");
    auto workouts = std::make_shared<WorkoutViewController>(platform::TableViewStyle::Plain);
    workouts->setAddingToWorkout(true);
    workouts->setExerciseArray({"Joe's Press", "Chest", "", "", "", "", "", "", "", "1'2"});
    navigation_ = showStack({std::make_shared<platform::ViewController>(), workouts}, 1);
    tapBarButton(workouts->navigationItem()->rightBarButtonItem());
    // Saving without a checked workout only shows a message.
    EXPECT_EQ(statusMessage(), "Please select workout first");
    EXPECT_TRUE(statementsHandedToWatch().empty());

    ASSERT_TRUE(driver_->tapRow(workouts->tableView()->id(), 1, 0));
    // Tapping a second workout moves the checkmark, so only B receives the exercise.
    ASSERT_TRUE(driver_->tapRow(workouts->tableView()->id(), 1, 1));
    EXPECT_EQ(workouts->tableView()->cellForRowAtIndexPath({1, 0})->accessoryType(),
              platform::TableViewCellAccessoryType::None);
    EXPECT_EQ(workouts->tableView()->cellForRowAtIndexPath({1, 1})->accessoryType(),
              platform::TableViewCellAccessoryType::Checkmark);
    tapBarButton(workouts->navigationItem()->rightBarButtonItem());
    settle();
    EXPECT_THAT(
        statementsHandedToWatch(),
        ElementsAre(
            "INSERT OR REPLACE INTO WORKOUT ('workout_name', 'workout_exercise_name', 'order_nr', "
            "'is_separator', 'exercise_musclegroup', 'target_set_nr', 'target_reps_nr', 'exercise_id', "
            "'last_weight', 'last_reps', 'last_note', 'superset') VALUES ('B', 'Joe''s Press', '111', "
            "'NO', 'Chest', '', '', '1''2', '', '', '', 'NO')"));
    // After a successful add, the list is no longer on top.
    EXPECT_NE(navigation_->topViewController(), workouts);
}

// The exercise the detail handed over is deleted, renamed, or its name passes to another (Dip
// renamed "Zed Dip", then Curl renamed "Dip") before the workout is picked: no row is added for
// it, the person is told, and the list stays. Two exercises a person made (both have the id "id")
// may differ in their names only.
TEST_F(WorkoutsListTest, AddingModeAddsNothingForAnExerciseChangedMeanwhile) {
    const std::vector<std::string> nameChain = {"UPDATE EXERCISE SET name = 'Zed Dip' WHERE name = 'Dip'",
                                                "UPDATE EXERCISE SET name = 'Dip' WHERE name = 'Curl'"};
    struct Case {
        std::vector<std::string> changes;
        const char* idOfDip;
        const char* idOfCurl;
    };
    // Each case changes the exercises after the workout is checked. In the last case both
    // exercises have the id "id", so only the name can show that Dip changed.
    for (const Case& test : {Case{{"DELETE FROM EXERCISE WHERE name = 'Dip'"}, "103", "104"},
                             Case{{"UPDATE EXERCISE SET name = 'Ring Dip' WHERE name = 'Dip'"}, "103", "104"},
                             Case{nameChain, "103", "104"}, Case{nameChain, "id", "id"}}) {
        const auto& changes = test.changes;
        SCOPED_TRACE(changes.back() + ", ids " + test.idOfDip);
        execute("DELETE FROM WORKOUT");
        execute("DELETE FROM EXERCISE");
        insertExercise("Dip", "Arms", "PMMMMM", test.idOfDip);
        insertExercise("Curl", "Arms", "PMMMMM", test.idOfCurl);
        insertWorkout("A", "1");
        auto workouts = std::make_shared<WorkoutViewController>(platform::TableViewStyle::Plain);
        workouts->setAddingToWorkout(true);
        workouts->setExerciseArray({"Dip", "Arms", "PMMMMM", "SMMMMM", "icon", "image", "video",
                                    "description", "skill", test.idOfDip});
        navigation_ = showStack({std::make_shared<platform::ViewController>(), workouts}, 1);
        ASSERT_TRUE(driver_->tapRow(workouts->tableView()->id(), 1, 0));
        // The changes run after the tap on workout A and before Save, so the exercise the list was
        // given no longer matches what is stored.
        for (const auto& change : changes) {
            execute(change);
        }
        tapBarButton(workouts->navigationItem()->rightBarButtonItem());
        settle();
        EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
        // No exercise row was added to any workout.
        EXPECT_EQ(value("SELECT count(*) FROM WORKOUT WHERE workout_exercise_name IS NOT NULL"), "0");
        EXPECT_TRUE(statementsHandedToWatch().empty());
        EXPECT_EQ(navigation_->topViewController(), workouts);
        waitOutStatusMessages();
    }
}

TEST_F(WorkoutsListTest, AQuickActionOpensTheWorkoutAtItsPosition) {
    insertWorkout("A", "1");
    insertWorkout("B", "2");
    auto workouts = showWorkouts();
    // Quick action number 0 opens the first workout in order, A.
    platform::NotificationCenter::defaultCenter().post(
        "quickActionPerformed", platform::Dictionary{{"quickActionNumber", platform::Value(0)}});
    settle();
    auto list =
        std::dynamic_pointer_cast<WorkoutExerciseListViewController>(navigation_->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->workoutName, "A");
}

TEST_F(WorkoutsListTest, TheQuestionnaireOfTheEntryRowClosesAgain) {
    auto workouts = showWorkouts();
    ASSERT_TRUE(driver_->tapRow(workouts->tableView()->id(), 0, 0)) << driver_->lastResult().reason;
    settle();
    auto sheet =
        std::dynamic_pointer_cast<platform::NavigationController>(navigation_->presentedViewController());
    ASSERT_TRUE(sheet);
    auto questionnaire = std::dynamic_pointer_cast<PersonalWorkoutViewController>(sheet->topViewController());
    ASSERT_TRUE(questionnaire);
    // The questionnaire's left button is its way out; without it the sheet could not be closed.
    auto cancel = questionnaire->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(cancel) << "a way back";
    tapBarButton(cancel);
    settle();
    EXPECT_FALSE(navigation_->presentedViewController());
}

// Another program holds the database's write lock, or whether a name is free cannot be read, as
// the questionnaire is saved: nothing is stored, not even the keychain's counter and record, the
// person is told, and the questionnaire stays open with its answers, so a second Save makes the
// workout.
TEST_F(WorkoutsListTest, AQuestionnaireThatCouldNotBeSavedStaysOpenWithItsAnswers) {
    platform::Keychain::setFolder(platform::FileLocations::dataDirectory() / "keychain");
    for (const bool nameUnread : {false, true}) {
        SCOPED_TRACE(nameUnread ? "free names unread" : "write lock held");
        execute("DELETE FROM WORKOUT");
        // Both keys are removed at the start of each pass, so each pass starts with no counter and
        // no record.
        TQKeychain().removeItemForKey("PWcount");
        TQKeychain().removeItemForKey("Workout-1");
        auto workouts = showWorkouts();
        auto questionnaire = openQuestionnaire(*workouts);
        ASSERT_TRUE(questionnaire);
        // Fills every answer with 1, as if the questionnaire had been answered.
        for (const char* key : kAnswerKeys) {
            KVDefaults::standard().setInteger(key, 1);
        }
        {
            // Only one of the two is set up in each pass, and whichever it is gets released when
            // the block ends, before the second Save.
            std::optional<HeldWriteLock> lock;
            std::optional<FailingColumnRead> failing;
            if (nameUnread) {
                failing.emplace(databaseFile(), "WORKOUT", "workout_name");
            } else {
                lock.emplace(databaseFile());
            }
            tapBarButton(questionnaire->navigationItem()->rightBarButtonItem());
            settle();
            EXPECT_EQ(statusMessage(), WriteFailure::kDefaultText);
        }
        ASSERT_TRUE(navigation_->presentedViewController()) << "the questionnaire stays open";
        for (const char* key : kAnswerKeys) {
            EXPECT_EQ(KVDefaults::standard().integerForKey(key), 1) << key;
        }
        // A failed save must not advance the keychain's counter or leave a record behind.
        EXPECT_FALSE(TQKeychain().stringForKey("PWcount"));
        EXPECT_FALSE(TQKeychain().stringArrayForKey("Workout-1"));
        EXPECT_EQ(value("SELECT count(*) FROM WORKOUT"), "0");

        tapBarButton(questionnaire->navigationItem()->rightBarButtonItem());
        settle();
        EXPECT_FALSE(navigation_->presentedViewController());
        // The second save stores counter "1" and a record whose first element is the new workout's
        // name. The count below uses that name to find its header row.
        EXPECT_EQ(TQKeychain().stringForKey("PWcount"), "1");
        ASSERT_TRUE(TQKeychain().stringArrayForKey("Workout-1"));
        EXPECT_EQ(
            value("SELECT count(*) FROM WORKOUT WHERE workout_exercise_name IS NULL AND workout_name = '" +
                  TQKeychain().stringArrayForKey("Workout-1")->at(0) + "'"),
            "1");
        // The answers are cleared once the workout has been made.
        EXPECT_FALSE(KVDefaults::standard().objectForKey(kAnswerKeys[0]));
        EXPECT_EQ(namesIn(*workouts->tableView(), 1).size(), 1u);
    }
    platform::Keychain::setFolder("");
}

// The fitness test stores when the next one is due in the keychain; until then the entry row
// makes the personal workout at once.
TEST_F(WorkoutsListTest, TorsasFitnessTestComesWhenTheKeychainDateHasPassed) {
    useEdition(KVConstants::kTorsaBundleID);
    platform::Keychain::setFolder(platform::FileLocations::dataDirectory() / "keychain");
    // Stores the time of the next test as an archived date this many seconds from now.
    auto storeNextTest = [](double secondsFromNow) {
        platform::Keychain("Kelvaro").setData(
            platform::KeyedArchive::archivedDataWithRootValue(
                platform::Value(platform::Clock::now().addingSeconds(secondsFromNow))),
            "nextDateForFitnessTest");
    };
    auto& group = KVDefaults::group();
    group.setInteger("kTestPushUp", 20);
    auto workouts = showWorkouts();

    // One day ahead: the test is not due, so no fitness test controller is created and the stored
    // push-up answer stays.
    storeNextTest(86400);
    ASSERT_TRUE(driver_->tapRow(workouts->tableView()->id(), 0, 0)) << driver_->lastResult().reason;
    EXPECT_FALSE(workouts->fitnessTestController) << "not due yet";
    EXPECT_EQ(group.integerForKey("kTestPushUp"), 20);

    // A minute in the past makes the test due. The controller is created and the old push-up
    // answer is removed.
    storeNextTest(-60);
    ASSERT_TRUE(driver_->tapRow(workouts->tableView()->id(), 0, 0)) << driver_->lastResult().reason;
    ASSERT_TRUE(workouts->fitnessTestController);
    EXPECT_FALSE(group.objectForKey("kTestPushUp")) << "a due test starts from fresh answers";
    platform::Keychain::setFolder("");
}

}  // namespace

// The workout changes underneath the open editor or the list: another tab renames it, the watch
// deletes it. Nothing is written under the old name, the person is told, the editor stays with
// what was typed and the list shows the workouts as they now stand.
TEST_F(WorkoutsListTest, AWorkoutChangedMeanwhileIsNotWrittenOver) {
    // Each case names a change made behind the screen and the header rows expected afterwards.
    struct Case {
        const char* name;
        const char* change;
        std::vector<std::string> stored;
    };
    const char* changed = WriteFailure::kChangedMeanwhileText;
    // Every save counts for the review prompt, which would come over the list.
    KVReview::defaultReview().willBlockAlertMessages = true;
    for (const Case& test :
         {Case{"renamed on another tab",
               "UPDATE WORKOUT SET workout_name = 'Push A' WHERE workout_name = 'Push'",
               {"Push A|1", "Pull|2"}},
          Case{"deleted by the watch", "DELETE FROM WORKOUT WHERE workout_name = 'Push'", {"Pull|2"}}}) {
        SCOPED_TRACE(test.name);
        // Resets the rows before each of the three acts: the rename save, the delete and the move.
        const auto fresh = [this] {
            execute("DELETE FROM WORKOUT");
            insertWorkout("Push", "1", "old");
            insertWorkout("Pull", "2");
        };
        fresh();
        auto workouts = showWorkouts();
        auto editor = openRenameEditor(*workouts);
        ASSERT_TRUE(editor);
        editor->descriptionTextView->setText("new");
        // The change lands after the editor has read Push and before its save.
        execute(test.change);
        save(*editor);
        EXPECT_EQ(statusMessage(), changed);
        EXPECT_EQ(navigation_->topViewController(), editor);
        EXPECT_EQ(editor->descriptionTextView->text(), "new");
        // The rows are exactly as the other tab or the watch left them, and the description "new"
        // was written nowhere.
        EXPECT_EQ(rows(kNames), test.stored);
        EXPECT_TRUE(
            rows("SELECT workout_description FROM WORKOUT WHERE workout_description = 'new'").empty());
        EXPECT_TRUE(statementsHandedToWatch().empty());
        waitOutStatusMessages();

        fresh();
        workouts = showWorkouts();
        // Turns on editing before the change, so the list still shows Push when the delete is
        // committed.
        tapBarButton(workouts->navigationItem()->rightBarButtonItem());
        execute(test.change);
        ASSERT_TRUE(workouts->tableView()->userCommitEditingStyle(
            {1, 0}, platform::TableViewCellEditingStyle::Delete));
        EXPECT_EQ(statusMessage(), changed);
        EXPECT_EQ(rows(kNames), test.stored);
        // The list reads the workouts again, so its row count matches what is stored.
        EXPECT_EQ(namesIn(*workouts->tableView(), 1).size(), test.stored.size());
        waitOutStatusMessages();

        fresh();
        workouts = showWorkouts();
        tapBarButton(workouts->navigationItem()->rightBarButtonItem());
        execute(test.change);
        // Moves Pull above Push after Push has changed, so the renumbering must not touch the
        // workout that was read.
        ASSERT_TRUE(workouts->tableView()->userMoveRow({1, 1}, {1, 0}));
        EXPECT_EQ(statusMessage(), changed);
        EXPECT_EQ(rows(kNames), test.stored);
        EXPECT_EQ(namesIn(*workouts->tableView(), 1).size(), test.stored.size());
        EXPECT_TRUE(statementsHandedToWatch().empty());
        waitOutStatusMessages();
    }
}

// The workout a copy is made of, or an exercise is added to, changes before the save: another tab
// renames it, the watch deletes it. No rows are written under a name no workout has (no empty copy,
// no row of no workout), the person is told, and the screen stays.
TEST_F(WorkoutsListTest, ACopyOrAnAddOfAWorkoutChangedMeanwhileWritesNothing) {
    const std::string stored = kWorkoutRowNames;
    KVReview::defaultReview().willBlockAlertMessages = true;
    for (const char* change : kPushChangedMeanwhile) {
        SCOPED_TRACE(change);
        const auto fresh = [this] {
            execute("DELETE FROM WORKOUT");
            insertWorkout("Push", "1");
            insertRow("Push", {.name = "Bench", .order = "0", .sets = "3", .reps = "10"});
            insertWorkout("Pull", "2");
        };
        fresh();
        auto workouts = showWorkouts();
        auto editor = openCopyEditor(*workouts);
        ASSERT_TRUE(editor);
        typeName(*editor, "Push 2");
        execute(change);
        // The snapshot is taken after the change, so the comparison catches only writes made by
        // the save.
        auto before = rows(stored);
        save(*editor);
        EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
        EXPECT_EQ(rows(stored), before);
        EXPECT_TRUE(statementsHandedToWatch().empty());
        // The copy editor stays on top with the name that was typed.
        EXPECT_EQ(editorOnTop(), editor);
        waitOutStatusMessages();

        fresh();
        workouts = std::make_shared<WorkoutViewController>(platform::TableViewStyle::Plain);
        workouts->setAddingToWorkout(true);
        workouts->setExerciseArray({"Dip", "Arms", "", "", "", "", "", "", "", "103"});
        navigation_ = showStack({std::make_shared<platform::ViewController>(), workouts}, 1);
        // Checks Push before the change, so the add would target a name that no longer names a
        // workout.
        ASSERT_TRUE(driver_->tapRow(workouts->tableView()->id(), 1, 0));
        execute(change);
        before = rows(stored);
        tapBarButton(workouts->navigationItem()->rightBarButtonItem());
        settle();
        EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
        EXPECT_EQ(rows(stored), before);
        EXPECT_TRUE(statementsHandedToWatch().empty());
        EXPECT_EQ(navigation_->topViewController(), workouts);
        // The list has been reloaded, and it shows as many workouts as are stored.
        EXPECT_EQ(namesIn(*workouts->tableView(), 1).size(), rows(kNames).size());
        // The checkmark is cleared after the refused add, so the next Save asks for a workout
        // again.
        EXPECT_EQ(workouts->selectedIndex, WorkoutViewController::kNothingChecked);
        waitOutStatusMessages();
    }
}

// The editor checked the name against the workouts it read as it opened; another tab then makes a
// workout of that name. Creating, copying or renaming under it is refused as for a name in the
// list: nothing is written and the editor stays with what was typed. A rename that keeps the
// workout's own name is not refused for it.
TEST_F(WorkoutsListTest, ANameAnotherTabTookMeanwhileIsRefused) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<WorkoutAddViewController>(WorkoutViewController&)> open;
    };
    KVReview::defaultReview().willBlockAlertMessages = true;
    const auto openNewEditor = [this](WorkoutViewController& workouts) {
        tapBarButton(workouts.navigationItem()->leftBarButtonItem());
        return editorOnTop();
    };
    const auto openCopy = [this](WorkoutViewController& workouts) { return openCopyEditor(workouts); };
    const auto openRename = [this](WorkoutViewController& workouts) { return openRenameEditor(workouts); };
    const std::string stored = kWorkoutRowNames;
    for (const Case& test :
         {Case{"create", openNewEditor}, Case{"copy", openCopy}, Case{"rename", openRename}}) {
        SCOPED_TRACE(test.name);
        execute("DELETE FROM WORKOUT");
        insertWorkout("Push", "1");
        insertRow("Push", {.name = "Bench", .order = "0"});
        insertWorkout("Pull", "2");
        auto workouts = showWorkouts();
        auto editor = test.open(*workouts);
        ASSERT_TRUE(editor);
        typeName(*editor, "Legs");
        // isApproved confirms that "Legs" passed the check against the names the editor read. Legs
        // is inserted only afterwards, so the save's own check is what refuses it.
        ASSERT_TRUE(editor->isApproved);
        insertWorkout("Legs", "0");
        const auto before = rows(stored);
        save(*editor);
        EXPECT_EQ(statusMessage(), "Workout with this name already exists. Please choose another name.");
        EXPECT_EQ(rows(stored), before);
        EXPECT_TRUE(statementsHandedToWatch().empty());
        EXPECT_EQ(editorOnTop(), editor);
        EXPECT_EQ(editor->workoutNameTextfield->text(), "Legs");
        // Closes the editor so the next case opens its own.
        editor->cancelWorkout();
        waitOutStatusMessages();
    }

    // The last pass left Legs at order 0, so the first row is Legs. Renaming it under its own name
    // with a new description must succeed.
    auto editor = openRenameEditor(*showWorkouts());
    ASSERT_TRUE(editor);
    editor->descriptionTextView->setText("new");
    save(*editor);
    EXPECT_EQ(statusMessage(), "Workout name updated");
    EXPECT_EQ(value("SELECT workout_description FROM WORKOUT WHERE workout_name = 'Legs'"), "new");
}

// Another tab renames the workout a screen read and gives its old name to another: Push becomes
// Zed, then Pull becomes Push. The rename, the copy, the delete, the move and the adding mode act on
// the workout they read or on none: nothing is written over the workout that now holds the name or
// made of it, the person is told, an editor stays with what was typed and the list shows the
// workouts as they now stand.
TEST_F(WorkoutsListTest, AWorkoutWhoseNameAnotherTookMeanwhileIsNotWrittenOver) {
    using Act = std::function<void()>;
    struct Case {
        const char* name;
        // Opens what acts, before the other tab's change; returns the act.
        std::function<Act(std::shared_ptr<WorkoutViewController>&)> open;
        bool inEditor;
    };
    // Combines every WORKOUT row's id, name, exercise, order and description with every LOG row's
    // id and name. Any write, including a carried-over log, therefore changes the result.
    const std::string stored =
        "SELECT workout_id || '|' || workout_name || '|' || IFNULL(workout_exercise_name, '') || '|' || "
        "order_nr || '|' || IFNULL(workout_description, '') FROM WORKOUT UNION ALL SELECT log_id || '|' || "
        "workout_name FROM LOG";
    KVReview::defaultReview().willBlockAlertMessages = true;
    const auto inEditor = [this](std::shared_ptr<WorkoutAddViewController> editor, const char* name) -> Act {
        if (!editor) {
            // Returns an act that fails the test, so a missing editor is reported when the act
            // runs.
            return [] { FAIL() << "no editor"; };
        }
        typeName(*editor, name);
        editor->descriptionTextView->setText("typed");
        return [this, editor] { save(*editor); };
    };
    const auto rename = [&](std::shared_ptr<WorkoutViewController>& workouts) {
        return inEditor(openRenameEditor(*workouts), "Push B");
    };
    const auto copy = [&](std::shared_ptr<WorkoutViewController>& workouts) {
        return inEditor(openCopyEditor(*workouts), "Push 2");
    };
    const auto remove = [this](std::shared_ptr<WorkoutViewController>& workouts) -> Act {
        tapBarButton(workouts->navigationItem()->rightBarButtonItem());
        return [workouts] {
            ASSERT_TRUE(workouts->tableView()->userCommitEditingStyle(
                {1, 0}, platform::TableViewCellEditingStyle::Delete));
        };
    };
    const auto move = [this](std::shared_ptr<WorkoutViewController>& workouts) -> Act {
        tapBarButton(workouts->navigationItem()->rightBarButtonItem());
        return [workouts] { ASSERT_TRUE(workouts->tableView()->userMoveRow({1, 1}, {1, 0})); };
    };
    const auto addExercise = [this](std::shared_ptr<WorkoutViewController>& workouts) -> Act {
        workouts = std::make_shared<WorkoutViewController>(platform::TableViewStyle::Plain);
        workouts->setAddingToWorkout(true);
        workouts->setExerciseArray({"Dip", "Arms", "", "", "", "", "", "", "", "103"});
        navigation_ = showStack({std::make_shared<platform::ViewController>(), workouts}, 1);
        EXPECT_TRUE(driver_->tapRow(workouts->tableView()->id(), 1, 0));
        return [this, workouts] {
            tapBarButton(workouts->navigationItem()->rightBarButtonItem());
            settle();
        };
    };
    for (const Case& test :
         {Case{"rename", rename, true}, Case{"copy", copy, true}, Case{"delete", remove, false},
          Case{"move", move, false}, Case{"adding mode", addExercise, false}}) {
        SCOPED_TRACE(test.name);
        execute("DELETE FROM WORKOUT");
        execute("DELETE FROM LOG");
        insertWorkout("Push", "1", "push day");
        insertRow("Push", {.name = "Bench", .order = "0"});
        insertWorkout("Pull", "2", "pull day");
        insertRow("Pull", {.name = "Row", .order = "0"});
        // A Pull log, so that a rename carrying logs by name would show up in the stored snapshot.
        execute(
            "INSERT INTO LOG (exercise_name, workout_name, set_nr, date) VALUES ('Row', 'Pull', '1', "
            "'2024-03-05 10:00:00 +0000')");
        auto workouts = showWorkouts();
        // Opens the screen before the change, so it holds the old Push.
        const auto act = test.open(workouts);
        for (const char* table : {"WORKOUT", "LOG"}) {
            // Push becomes Zed in both tables, and then Pull takes the name Push. The name the
            // screen read now belongs to a different workout.
            execute("UPDATE " + std::string(table) + " SET workout_name = 'Zed' WHERE workout_name = 'Push'");
            execute("UPDATE " + std::string(table) +
                    " SET workout_name = 'Push' WHERE workout_name = 'Pull'");
        }
        const auto before = rows(stored);
        // Counts the statements before the act, so only the ones it sends are compared.
        const auto sent = statementsHandedToWatch().size();
        act();
        settle();
        EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
        EXPECT_EQ(rows(stored), before);
        EXPECT_EQ(statementsHandedToWatch().size(), sent);
        if (test.inEditor) {
            auto editor = editorOnTop();
            EXPECT_TRUE(editor) << "the editor stays open";
            if (editor) {
                EXPECT_EQ(editor->descriptionTextView->text(), "typed");
                // Closes the editor, which is still open with its typed text, before the next
                // case.
                editor->cancelWorkout();
            }
        } else {
            // The list shows the workouts as they now stand: Zed (order 1), then the former Pull
            // under the name Push (order 2).
            EXPECT_THAT(namesIn(*workouts->tableView(), 1), ElementsAre("Zed", "Push"));
        }
        waitOutStatusMessages();
    }
}
