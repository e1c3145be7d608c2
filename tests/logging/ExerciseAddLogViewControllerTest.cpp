/*
 * Drives the set-logging screen and its logged-set editor as a person would, and checks what they
 * store and show. It covers saving sets to LOG and WORKOUT and what is handed to the watch,
 * refusals of bad or unwritable input, renumbering on delete and move, and the workout timer's
 * times and calories. It also covers supersets, changes made underneath by another tab or the
 * watch, unit conversion, the training's card and health workouts, and layout on phone and tablet.
 * SetLoggingTest builds a Push workout on a fixed virtual clock with weights in kilograms, opens
 * the screen on a row as the workout's list would, types and taps through a driver, settles the
 * run loop and reads rows back with SQL. Tests compare the stored rows, the status message and the
 * statements and notifications handed to the watch, counted from a mark taken before the action.
 */
#include "logging/ExerciseAddLogViewController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <future>
#include <thread>

#include "body/GraphController.h"
#include "core/FailingColumnRead.h"
#include "core/HeldWriteLock.h"
#include "core/KVConnectivityService.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "core/PKHPickerContainerView.h"
#include "core/PhoneWritesFirst.h"
#include "core/ReadFailure.h"
#include "core/SettingsChange.h"
#include "core/WriteFailure.h"
#include "logging/AddLogTableViewCell.h"
#include "logging/BreakTimer.h"
#include "logging/ExerciseEditLogViewController.h"
#include "logging/KVWorkoutSummaryViewController.h"
#include "logging/VXUnitTextField.h"
#include "logging/WorkoutTimer.h"
#include "logging/WorkoutTimerButton.h"
#include "platform/components/FormSheetPresenter.h"
#include "platform/components/ReadingTime.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Locale.h"
#include "platform/graphics/Device.h"
#include "platform/services/DeviceOutputs.h"
#include "platform/services/HealthMetadataKeys.h"
#include "platform/services/HealthStore.h"
#include "platform/services/WatchPeer.h"
#include "platform/services/WatchSession.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceOrientationSensor.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TypedText.h"
#include "settings/PTSegmentedControlCell.h"
#include "settings/SettingsUnitsViewController.h"
#include "support/CoreTestSupport.h"
#include "support/HealthTestSupport.h"
#include "workouts/WorkoutScreenTest.h"

using ::testing::ElementsAre;

namespace {

// The timer messages handed to the watch, in order (settings left out).
std::vector<std::string> timerMessageKeysSentToWatch() {
    // Goes through each message or application context the connectivity service has queued and
    // keeps its message key, leaving out those carrying settings.
    std::vector<std::string> keys;
    for (const auto& message : KVConnectivityService::defaultService().arrayOfMessageOrApplicationContext()) {
        auto key = message.find("messageKey");
        // A key whose value is no string gives no string, is not taken for a settings message and
        // is recorded as an empty key.
        if (key != message.end() && key->second.stringValue() != std::optional<std::string>("userDefaults")) {
            keys.push_back(key->second.stringValue().value_or(""));
        }
    }
    return keys;
}

}  // namespace

// The Push workout: a header, Bench and Fly in a superset, then Dip; the screen opened on a row.
class SetLoggingTest : public WorkoutScreenTest {
protected:
    void SetUp() override {
        WorkoutScreenTest::SetUp();
        // The health permission alert would cover the screen; health has its own tests.
        platform::HealthStore::setHealthDataAvailable(false);
        // The timers are made at launch, which this installation skips.
        if (!delegate_->workoutTimer) {
            // Only a missing workout timer is made, so one already there is kept.
            delegate_->workoutTimer = std::make_unique<WorkoutTimer>();
        }
        // The break timer is always made anew, so no rest is running as a test begins.
        delegate_->breakTimer = std::make_unique<BreakTimer>();
        // Every set saved in a test is dated from this virtual now, 5 March 2024 at 10:00 GMT,
        // unless the test moves the clock; rows inserted directly use the same text so the screen
        // takes them as today's.
        platform::Clock::useVirtualTime(*KVDatabase::dateFromLogDateText("2024-03-05 10:00:00 +0000"));
        // The ids 101 to 103 match the exercise ids screenOn hands the screen for Bench, Fly and
        // Dip.
        insertExercise("Bench", "Chest", "Pectoralis Major", "101");
        insertExercise("Fly", "Chest", "Pectoralis Major", "102");
        insertExercise("Dip", "Arms", "Triceps Brachii", "103");
        insertWorkout("Push", "1");
        insertRow("Push", {.name = "Day 1", .order = "0", .separator = true});
        insertRow("Push", {.name = "Bench", .order = "1", .superset = "YES"});
        insertRow("Push", {.name = "Fly", .order = "2", .superset = "YES"});
        insertRow("Push", {.name = "Dip", .order = "3", .musclegroup = "Arms"});
        // Kilograms are the unit stored, so a weight typed in this unit is saved unchanged.
        KVDefaults::group().setString("UnitWeight", "Kg");
    }
    void TearDown() override {
        // Back to real time before the base TearDown, so nothing it does runs on the virtual
        // clock.
        platform::Clock::useRealTime();
        WorkoutScreenTest::TearDown();
    }

    std::shared_ptr<ExerciseAddLogViewController> open(unsigned long row, std::string workout = "Push") {
        auto screen = screenOn(row, std::move(workout));
        showStack({screen}, 1);
        return screen;
    }
    // The screen of the workout's row as the workout's list opens it, not yet shown.
    static std::shared_ptr<ExerciseAddLogViewController> screenOn(unsigned long row, std::string workout) {
        auto screen = std::make_shared<ExerciseAddLogViewController>();
        screen->workoutName = std::move(workout);
        // The lists run parallel, one entry per row of the workout: index 0 is the separator, 1
        // Bench, 2 Fly and 3 Dip.
        screen->exerciseListForWorkout = {"Day 1", "Bench", "Fly", "Dip"};
        screen->separatorArray = {"YES", "NO", "NO", "NO"};
        screen->exerciseMusclegroupArray = {"musclegroup", "Chest", "Chest", "Arms"};
        screen->exerciseIDsArray = {"id", "101", "102", "103"};
        screen->targetSetsReps = {"LOGS", "3\n10", "LOGS", "12"};
        // Bench and Fly carry YES, which makes a saved set move on within the pair, as the
        // superset test shows.
        screen->supersetArray =
            std::make_shared<std::vector<std::string>>(std::vector<std::string>{"NO", "YES", "YES", "NO"});
        // The row the screen opens on; saves and swipes move it.
        screen->swipeIndex = row;
        screen->usePreviousLogsFlag = true;
        screen->dateForDB = KVStyle::currentDateWithOffset();
        return screen;
    }

    // The screen a tablet opens in a popover beside the workout when a person taps the row's pencil.
    std::shared_ptr<ExerciseAddLogViewController> openOnTablet(long row) {
        // The device is set before anything is shown, and the window takes the tablet's screen
        // size, so the workout's list lays out as a tablet's.
        platform::Device::setCurrent(platform::Device::tablet());
        window_->setFrame(platform::Device::current().screenBounds());
        auto list = showWorkout("Push");
        auto cell = list->tableView->cellForRowAtIndexPath({0, row});
        // Any missing step gives null: no cell, no pencil accessory, or a tap the driver refuses;
        // callers assert on the result.
        if (!cell || !cell->accessoryView() || !driver_->tap(cell->accessoryView()->id())) {
            return nullptr;
        }
        settle();
        // The screen must come as the top of a navigation controller presented as a popover.
        auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(list->popoverController);
        if (!navigation ||
            navigation->modalPresentationStyle() != platform::ModalPresentationStyle::Popover) {
            return nullptr;
        }
        return std::dynamic_pointer_cast<ExerciseAddLogViewController>(navigation->topViewController());
    }

    // Brings up the weight field's unit menu as a person does: a tap into the field, then a double tap.
    void openUnitMenu(ExerciseAddLogViewController& screen) {
        // A failed assertion here returns from this helper only; the calling test carries on to
        // its next check.
        ASSERT_TRUE(driver_->tap(screen.weightTextField->id())) << driver_->lastResult().reason;
        ASSERT_TRUE(driver_->apply(platform::Event::of("doubleTap", screen.weightTextField->id())).accepted)
            << driver_->lastResult().reason;
    }

    // The last set of today's section lies within what the history shows of itself, and that part
    // lies within the screen.
    void expectLastSetInView(ExerciseAddLogViewController& screen) {
        auto& table = *screen.logListTableView;
        const long rows = table.numberOfRowsInSection(0);
        ASSERT_GT(rows, 0);
        auto* window = window_.get();
        // The last row of section 0, today's sets, in window coordinates.
        const auto row = table.convertRectToView(table.rectForRowAtIndexPath({0, rows - 1}), window);
        // The table's own bounds in window coordinates, the part of the history it shows.
        const auto shown = table.convertRectToView(table.bounds(), window);
        // The whole screen in window coordinates, so the history is also checked against the
        // screen's bottom.
        const auto screenRect = screen.view()->convertRectToView(screen.view()->bounds(), window);
        EXPECT_GE(row.minY(), shown.minY()) << "set " << rows;
        EXPECT_LE(row.maxY(), shown.maxY()) << "set " << rows;
        EXPECT_LE(shown.maxY(), screenRect.maxY()) << "set " << rows;
        EXPECT_TRUE(table.cellForRowAtIndexPath({0, rows - 1})) << "set " << rows;
    }

    void logSet(ExerciseAddLogViewController& screen, const std::string& weight, const std::string& reps,
                const std::string& note = "") {
        // An empty weight is set directly rather than typed; reps are always typed, and a note
        // only when one is given.
        if (weight.empty()) {
            screen.weightTextField->setText("");
        } else {
            ASSERT_TRUE(driver_->typeInto(screen.weightTextField->id(), weight))
                << driver_->lastResult().reason;
        }
        ASSERT_TRUE(driver_->typeInto(screen.repsTextField->id(), reps)) << driver_->lastResult().reason;
        if (!note.empty()) {
            ASSERT_TRUE(driver_->typeInto(screen.notesTextField->id(), note)) << driver_->lastResult().reason;
        }
        // After the tap the loop settles, so the save, the list's reload and the watch messages
        // have all happened before the test checks them.
        ASSERT_TRUE(driver_->tap(screen.addButton->id())) << driver_->lastResult().reason;
        settle();
    }

    // A set of Dip saved today with the stored values given.
    void insertSet(const std::string& weight, const std::string& musclegroup = "Arms",
                   const std::string& time = "00:00:00", const std::string& set = "1") const {
        // The values go between quotes in the SQL as they stand, so none may hold a quote; the
        // date is SetUp's now, so the set counts as today's.
        execute(
            "INSERT INTO LOG (exercise_name, workout_name, set_nr, weight, reps, notes, date, "
            "exercise_musclegroup, exercise_id, superset, workout_time, calories) VALUES ('Dip', 'Push', '" +
            set + "', '" + weight + "', '10', '', '2024-03-05 10:00:00 +0000', '" + musclegroup +
            "', '103', 'NO', '" + time + "', '0')");
    }
    // Sets 1 (50) and 2 (55) of Dip saved today.
    void insertTwoSets() const {
        // Stored as sets 1 and 2 with weights 50 and 55.
        insertSet("50");
        insertSet("55", "Arms", "00:00:00", "2");
    }
    void deleteRow(ExerciseAddLogViewController& screen, long row) {
        // Editing mode is entered first, as a person would with the Edit button, before the delete
        // is committed on the row.
        screen.startEditingTable();
        screen.commitEditingStyle(*screen.logListTableView, platform::TableViewCellEditingStyle::Delete,
                                  {0, row});
    }

    // The logged-set editor of today's set in that row of the history, opened as a person does.
    std::shared_ptr<ExerciseEditLogViewController> openEditor(ExerciseAddLogViewController& screen,
                                                              long row = 0) {
        // In editing mode a tap on a set opens its editor in a form sheet.
        screen.startEditingTable();
        if (!driver_->tapRow(screen.logListTableView->id(), 0, row)) {
            return nullptr;
        }
        settle();
        // Null at any missing step: no sheet, no navigation controller in it, or another screen on
        // top.
        auto sheet = platform::FormSheetPresenter::topmostFormSheet();
        auto navigation = sheet ? std::dynamic_pointer_cast<platform::NavigationController>(
                                      sheet->presentedFormSheetViewController())
                                : nullptr;
        return navigation
                   ? std::dynamic_pointer_cast<ExerciseEditLogViewController>(navigation->topViewController())
                   : nullptr;
    }

    // Dip with one set of a running training of a person of 75 kg: 50 x 10, 90 seconds after the
    // set before, 9 kcal; the training holds 100 kcal.
    std::shared_ptr<ExerciseAddLogViewController> openOnSetOfTraining() {
        auto& group = KVDefaults::group();
        // The person's weight of 75 kg, which the calorie estimates use.
        group.setString("lastWeight", "75");
        auto screen = open(3);
        // The set belongs to the running training, whose calories follow the set's change.
        EXPECT_TRUE(driver_->tap(screen->workoutTimerButton->id())) << driver_->lastResult().reason;
        settle();
        logSet(*screen, "50", "10");
        // Set after the save, so the training's total is 100 kcal whatever the save added.
        group.setDouble("WKworkoutCaloriesDouble", 100);
        // The set's time and calories are overwritten to known values, 90 seconds and 9 kcal, for
        // the editors to start from.
        execute("UPDATE LOG SET workout_time = '00:01:30', calories = '9'");
        // The screen reads the changed row again, so an editor opens on the stored values.
        screen->reloadData();
        return screen;
    }

    void saveEditor(ExerciseEditLogViewController& editor) {
        // The loop settles after the save, so the sheet's dismissal and the screen's reload have
        // happened.
        editor.saveLogEdit();
        settle();
    }

    // The statements (and their notification names) handed to the watch since the count.
    static std::vector<std::string> statementsFrom(std::size_t count) {
        // A test takes the size before an action and reads here only the statements that action
        // handed on.
        const auto all = statementsHandedToWatch();
        return {all.begin() + long(count), all.end()};
    }
    static std::vector<std::string> notificationsFrom(std::size_t count) {
        const auto all = notificationsHandedToWatch();
        return {all.begin() + long(count), all.end()};
    }
};

TEST_F(SetLoggingTest, SavingASetWritesTheLogRowThenTheWorkoutRowAndTellsTheWatchInThatOrder) {
    auto screen = open(3);
    // 60,5 uses a decimal comma and is stored as 60.5; the apostrophe in the note checks the
    // quoting of what is stored and sent.
    logSet(*screen, "60,5", "10", "Joe's");
    // The LOG row comes first, as set 1 with the fixed date, a time of 00:00:00 and empty
    // calories.
    EXPECT_THAT(
        rows("SELECT exercise_name, workout_name, set_nr, weight, reps, notes, date, exercise_musclegroup, "
             "exercise_id, superset, workout_time, calories FROM LOG"),
        ElementsAre("Dip|Push|1|60.5|10|Joe's|2024-03-05 10:00:00 +0000|Arms|103|NO|00:00:00|"));
    EXPECT_THAT(
        rows("SELECT last_weight, last_reps, last_note FROM WORKOUT WHERE workout_exercise_name = 'Dip'"),
        ElementsAre("60.5|10|Joe's"));
    // The watch is handed the same two writes as SQL text, in the same order, the apostrophe
    // doubled inside its quotes.
    EXPECT_THAT(
        statementsHandedToWatch(),
        ElementsAre("INSERT INTO LOG ('exercise_name', 'workout_name', 'set_nr', 'weight', 'reps', 'notes', "
                    "'date', 'exercise_musclegroup', 'exercise_id', 'superset', 'workout_time', 'calories') "
                    "VALUES ('Dip', 'Push', '1', '60.5', '10', 'Joe''s', '2024-03-05 10:00:00 +0000', "
                    "'Arms', '103', 'NO', '00:00:00', '')",
                    "UPDATE  WORKOUT SET last_weight='60.5', last_reps='10', last_note='Joe''s' WHERE "
                    "workout_exercise_name='Dip' and workout_name='Push'"));
    // One notification per statement, in the same order: the LOG insert carries none and the
    // workout update names the log's change.
    EXPECT_THAT(notificationsHandedToWatch(), ElementsAre("", "iOSaddLogChanges"));

    // The next sets of the day number on; empty repetitions save nothing.
    logSet(*screen, "", "8");
    screen->weightTextField->setText("62");
    screen->repsTextField->setText("");
    // With the reps left empty the tap is refused with a message and nothing is written.
    ASSERT_TRUE(driver_->tap(screen->addButton->id())) << driver_->lastResult().reason;
    EXPECT_EQ(statusMessage(), "Please enter repetitions to save the log");
    EXPECT_THAT(rows("SELECT set_nr, weight, reps FROM LOG ORDER BY log_id"),
                ElementsAre("1|60.5|10", "2||8"));
    // Today's single section holds both sets.
    ASSERT_EQ(screen->sectionArray.size(), 1u);
    EXPECT_EQ(screen->sectionArray.front()->logArray.size(), 2u);
}

TEST_F(SetLoggingTest, ASetTheDatabaseRefusesSaysNothingWasSavedAndKeepsTheScreenWhereItWas) {
    auto& group = KVDefaults::group();
    // With autostart on, a save would start the rest; the refused save below must not.
    group.setBool("TimerAutostart", true);
    group.setString("lastWeight", "80");
    // Row 1 is Bench, the first of the superset, so a saved set would move the screen on to Fly.
    auto screen = open(1);
    ASSERT_TRUE(driver_->tap(screen->workoutTimerButton->id())) << driver_->lastResult().reason;
    settle();
    // 90 seconds into the training, so a set saved now takes 00:01:30 as its time.
    platform::Clock::advance(90);
    // The timer's saved date and the last device output are marked now, to show that the refused
    // save changes neither.
    const auto savedDate = group.dateForKey("WKworkoutTimerSavedDate");
    const auto outputsBefore = platform::DeviceOutputs::lastSequence();
    {
        // While this object lives the file's write lock is held elsewhere; it lets go at the end
        // of the block.
        const HeldWriteLock lock(databaseFile());
        ASSERT_TRUE(lock.isHeld());
        logSet(*screen, "60", "10", "Joe's");
        EXPECT_EQ(statusMessage(), "Nothing was saved: the data could not be written. Please try again.");
    }
    EXPECT_THAT(rows("SELECT count(*) FROM LOG"), ElementsAre("0"));
    // Not even the workout row's last weight is written, though it follows the LOG row in a save.
    EXPECT_THAT(rows("SELECT last_weight FROM WORKOUT WHERE workout_exercise_name = 'Bench'"),
                ElementsAre(""));
    EXPECT_THAT(statementsHandedToWatch(), ElementsAre());
    std::vector<std::string> haptics;
    // Only haptic outputs since the mark are kept; the refusal gives exactly one, of type error.
    for (const auto& output : platform::DeviceOutputs::since(outputsBefore)) {
        if (output.kind == "haptic") {
            haptics.push_back(output.details.at("type"));
        }
    }
    EXPECT_THAT(haptics, ElementsAre("error"));
    // What was typed stays for another try.
    EXPECT_EQ(screen->weightTextField->text(), "60");
    EXPECT_EQ(screen->repsTextField->text(), "10");
    EXPECT_EQ(screen->notesTextField->text(), "Joe's");
    EXPECT_TRUE(screen->sectionArray.empty());
    // The refused save leaves everything where it was: no section, no move to the next row, no
    // rest, no change to the timer or to the training's calories.
    EXPECT_EQ(screen->swipeIndex, 1u);
    EXPECT_FALSE(delegate_->breakTimer->isActive());
    EXPECT_EQ(group.dateForKey("WKworkoutTimerSavedDate"), savedDate);
    EXPECT_EQ(group.doubleForKey("WKworkoutCaloriesDouble"), 0);

    // Once the lock is gone, the same press saves the set as the first of the day.
    ASSERT_TRUE(driver_->tap(screen->addButton->id())) << driver_->lastResult().reason;
    settle();
    // The same press now saves: time 00:01:30 and 8 kcal for a person of 80 kg, with the note
    // kept.
    EXPECT_THAT(rows("SELECT set_nr, weight, reps, notes, workout_time, calories FROM LOG"),
                ElementsAre("1|60|10|Joe's|00:01:30|8"));
    EXPECT_EQ(statementsHandedToWatch().size(), 2u);
    // The superset now moves on to Fly, row 2.
    EXPECT_EQ(screen->swipeIndex, 2u);
}

// The day's sets cannot be read as the screen opens (another process holds the file, readers shut
// out): the screen says so at once, the next set is not numbered from an empty day but refused,
// and what was typed stays. Once the file is free, the same press stores it as the third set of
// the day.
TEST_F(SetLoggingTest, ASetIsNeverNumberedFromADayThatCouldNotBeRead) {
    // Sets 1 and 2, so a third must be numbered 3.
    insertTwoSets();
    std::shared_ptr<ExerciseAddLogViewController> screen;
    {
        // With readers shut out, even reading the day's sets fails, not only writing.
        const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        screen = open(3);
        // The read failure is shown as the screen opens.
        EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
        // Waited out, so the message of the next press is not hidden behind this one.
        waitOutStatusMessages();
        // The day could not be read, so the set is refused rather than numbered as the first of an
        // empty day.
        logSet(*screen, "60", "8", "last");
        EXPECT_EQ(statusMessage(), WriteFailure::kDefaultText);
        // The next press waits for the lock past that message's time and is refused too.
        platform::Clock::advance(
            platform::ReadingTime::atLeast(WriteFailure::kMessageSeconds, WriteFailure::kDefaultText) + 1);
        ASSERT_TRUE(driver_->tap(screen->addButton->id())) << driver_->lastResult().reason;
        EXPECT_EQ(statusMessage(), WriteFailure::kDefaultText) << "the second press is told too";
    }
    // Neither press stored a set or told the watch.
    EXPECT_THAT(rows("SELECT set_nr FROM LOG ORDER BY log_id"), ElementsAre("1", "2"));
    EXPECT_THAT(statementsHandedToWatch(), ElementsAre());
    EXPECT_EQ(screen->weightTextField->text(), "60");
    EXPECT_EQ(screen->repsTextField->text(), "8");
    EXPECT_EQ(screen->notesTextField->text(), "last");

    // With the lock gone, the press reads the day again and stores the set as number 3.
    ASSERT_TRUE(driver_->tap(screen->addButton->id())) << driver_->lastResult().reason;
    settle();
    EXPECT_THAT(rows("SELECT set_nr, weight, reps, notes FROM LOG ORDER BY log_id"),
                ElementsAre("1|50|10|", "2|55|10|", "3|60|8|last"));
    ASSERT_EQ(screen->sectionArray.size(), 1u);
    EXPECT_EQ(screen->sectionArray.front()->logArray.size(), 3u);
}

// A saved set whose day cannot be read back (a read fails after the write went through): the list
// keeps the sets it showed. A delete on it would renumber a day it does not show whole, and a set
// would be numbered from it: both are refused until the day is read again.
TEST_F(SetLoggingTest, ADayThatCouldNotBeReadAgainIsNeitherRenumberedNorNumberedFrom) {
    insertTwoSets();
    auto screen = open(3);
    {
        // While this object lives, reads of LOG's set_nr fail; writes still go through.
        const FailingColumnRead failing(databaseFile(), "LOG", "set_nr");
        ASSERT_TRUE(failing.isActive());
        // The set is written, but the day cannot be read back.
        logSet(*screen, "60", "8");
        ASSERT_EQ(screen->sectionArray.size(), 1u);
        EXPECT_EQ(screen->sectionArray.front()->logArray.size(), 2u) << "the list keeps what it showed";
        // A delete would renumber a day not known whole, so it is refused with the write failure
        // message.
        deleteRow(*screen, 0);
        EXPECT_EQ(statusMessage(), WriteFailure::kDefaultText);
        // Numbering from that day is refused too: this set is not stored, and its weight stays in
        // the field.
        logSet(*screen, "65", "6");
    }
    // Only 60 came in, as set 3; 65 did not.
    EXPECT_THAT(rows("SELECT set_nr, weight FROM LOG ORDER BY log_id"), ElementsAre("1|50", "2|55", "3|60"));
    EXPECT_EQ(screen->weightTextField->text(), "65");

    // Reads work again, and 65 is stored as set 4.
    ASSERT_TRUE(driver_->tap(screen->addButton->id())) << driver_->lastResult().reason;
    settle();
    // Deleting 50 now renumbers 55, 60 and 65 as 1, 2 and 3.
    deleteRow(*screen, 0);
    EXPECT_THAT(rows("SELECT set_nr, weight FROM LOG ORDER BY log_id"), ElementsAre("1|55", "2|60", "3|65"));
}

TEST_F(SetLoggingTest, AWorkoutTimerGivesEachSetItsTimeAndCalories) {
    auto& group = KVDefaults::group();
    group.setString("lastWeight", "80");
    auto screen = open(3);
    ASSERT_TRUE(driver_->tap(screen->workoutTimerButton->id())) << driver_->lastResult().reason;
    settle();
    // The first set comes 90 seconds into the training, so its time is 00:01:30.
    platform::Clock::advance(90);
    logSet(*screen, "20", "10");
    // 3725 seconds later, that is one hour, two minutes and five seconds, the second set's time
    // counts from the set before: 01:02:05.
    platform::Clock::advance(3725);
    logSet(*screen, "20", "10");
    // Both sets burn at the same rate per second, rounded: 8 kcal for 90 s and 331 for 3725 s; the
    // training's total is their sum.
    EXPECT_THAT(rows("SELECT workout_time, calories FROM LOG ORDER BY log_id"),
                ElementsAre("00:01:30|8", "01:02:05|331"));
    EXPECT_EQ(group.doubleForKey("WKworkoutCaloriesDouble"), 8 + 331);
}

TEST_F(SetLoggingTest, ASupersetChainWalksItsRowsAndStartsTheRestAtItsEnd) {
    auto& group = KVDefaults::group();
    // Autostart is on with a 30-second rest, to see where in the chain the rest begins.
    group.setBool("TimerAutostart", true);
    group.setInteger("TimerSeconds", 30);
    auto screen = open(1);
    // Bench, the chain's first row, moves the screen to Fly and keeps row 1 as the chain's start;
    // no rest yet.
    logSet(*screen, "60", "10");
    EXPECT_EQ(screen->swipeIndex, 2u);
    EXPECT_EQ(screen->supersetFirstIndex, 1);
    EXPECT_FALSE(delegate_->breakTimer->isActive());
    // Fly ends the chain: the screen returns to Bench, the start is cleared to -1, and the rest
    // starts and is sent to the watch.
    logSet(*screen, "20", "12");
    EXPECT_EQ(screen->swipeIndex, 1u);
    EXPECT_EQ(screen->supersetFirstIndex, -1);
    EXPECT_TRUE(delegate_->breakTimer->isActive());
    EXPECT_THAT(timerMessageKeysSentToWatch(), ElementsAre("iOSbreakTimerStarted"));

    // Past either end the row stays; a separator shows only its title.
    screen->swipeToPreviousExercise();
    EXPECT_EQ(screen->swipeIndex, 0u);
    EXPECT_TRUE(screen->weightTextField->isHidden());
    EXPECT_EQ(screen->exerciseNameLabel->text(), "Day 1");
    // Another step back stays on row 0 and says so.
    screen->swipeToPreviousExercise();
    EXPECT_EQ(screen->swipeIndex, 0u);
    EXPECT_EQ(statusMessage(), "List beginning");
    screen->swipeToNextExercise();
    EXPECT_FALSE(screen->weightTextField->isHidden());
}

TEST_F(SetLoggingTest, DeletingAndMovingRenumberTheDayAndTellTheWatch) {
    auto screen = open(3);
    logSet(*screen, "10", "1");
    logSet(*screen, "20", "2");
    logSet(*screen, "30", "3");
    // The ids in saving order, those of sets 1, 2 and 3.
    const auto ids = rows("SELECT log_id FROM LOG ORDER BY log_id");
    auto before = statementsHandedToWatch().size();
    screen->startEditingTable();
    // Deleting the middle set, 20, leaves 10 and 30 numbered 1 and 2.
    screen->commitEditingStyle(*screen->logListTableView, platform::TableViewCellEditingStyle::Delete,
                               {0, 1});
    EXPECT_THAT(rows("SELECT set_nr, weight FROM LOG ORDER BY log_id"), ElementsAre("1|10", "2|30"));
    // The delete comes first, then one update per remaining set, each given its number even when
    // it stays the same.
    EXPECT_THAT(statementsFrom(before), ElementsAre("DELETE FROM LOG WHERE log_id = " + ids[1],
                                                    "UPDATE LOG SET set_nr = '1' WHERE log_id = " + ids[0],
                                                    "UPDATE LOG SET set_nr = '2' WHERE log_id = " + ids[2]));
    // The delete and the last update name the change; the update between carries none.
    EXPECT_THAT(notificationsFrom(before), ElementsAre("iOSaddLogChanges", "", "iOSaddLogChanges"));

    before = statementsHandedToWatch().size();
    // Moving 30 above 10 numbers them 1 and 2 in their new order, with two updates sent.
    screen->moveRowAtIndexPath(*screen->logListTableView, {0, 1}, {0, 0});
    EXPECT_THAT(rows("SELECT log_id, set_nr FROM LOG ORDER BY set_nr"),
                ElementsAre(ids[2] + "|1", ids[0] + "|2"));
    EXPECT_THAT(notificationsFrom(before), ElementsAre("", "iOSaddLogChanges"));
    // A move proposed into section 1, another day, is kept in today's section at row 1.
    EXPECT_EQ(screen->targetIndexPathForMoveFromRowAtIndexPath(*screen->logListTableView, {0, 1}, {1, 0}),
              (platform::IndexPath{0, 1}));
}

// A set dragged to another place in edit mode shows the number stored for it at once.
TEST_F(SetLoggingTest, AMovedSetShowsItsStoredNumberAtOnce) {
    auto screen = open(3);
    logSet(*screen, "10", "1");
    logSet(*screen, "20", "2");
    logSet(*screen, "30", "3");
    auto& table = *screen->logListTableView;
    screen->startEditingTable();
    // Drags the third set, 30, to the top as a person's gesture would.
    ASSERT_TRUE(table.userMoveRow({0, 2}, {0, 0}));
    settle();
    std::vector<std::string> shown;
    for (long row = 0; row < table.numberOfRowsInSection(0); ++row) {
        auto cell = std::dynamic_pointer_cast<AddLogTableViewCell>(table.cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell);
        // The first six characters hold the set number and the weight.
        shown.push_back(cell->labelSets->text().substr(0, 6));
    }
    // The cells show the stored numbers right after the drag, not the ones they had before it.
    EXPECT_THAT(shown, ElementsAre("#1: 30", "#2: 10", "#3: 20"));
    EXPECT_THAT(rows("SELECT set_nr, weight FROM LOG ORDER BY set_nr"), ElementsAre("1|30", "2|10", "3|20"));
}

// A note stored longer than the notes field takes (from an older file) comes into the field only as
// far as typing could bring it.
TEST_F(SetLoggingTest, TappingASetCopiesItsNoteOnlyAsFarAsTheFieldTakes) {
    insertSet("60");
    // A note of 30000 'n' characters followed by end, longer than the field accepts.
    execute("UPDATE LOG SET notes = printf('%.*c', 30000, 'n') || 'end'");
    auto screen = open(3);
    ASSERT_TRUE(driver_->tapRow(screen->logListTableView->id(), 0, 0)) << driver_->lastResult().reason;
    settle();
    // Only the field's maximum count of characters is copied, all of them n; end stays out.
    EXPECT_EQ(screen->notesTextField->text(), std::string(platform::TypedText::maximumCharacters, 'n'));
}

TEST_F(SetLoggingTest, DescendingListingKeepsTheStoredOrderOfTheSets) {
    // The newest sets are listed first.
    KVDefaults::group().setBool("sortLogsSettings", true);
    auto screen = open(3);
    logSet(*screen, "10", "1");
    logSet(*screen, "20", "2");
    logSet(*screen, "30", "3");
    screen->startEditingTable();
    // Listed 3, 2, 1: deleting the middle row leaves the first and the last set numbered 1 and 2.
    screen->commitEditingStyle(*screen->logListTableView, platform::TableViewCellEditingStyle::Delete,
                               {0, 1});
    EXPECT_THAT(rows("SELECT set_nr, weight FROM LOG ORDER BY log_id"), ElementsAre("1|10", "2|30"));
}

TEST_F(SetLoggingTest, TheEditorUpdatesTheRowOnSaveAndNothingOnCancel) {
    auto& group = KVDefaults::group();
    auto screen = openOnSetOfTraining();
    // Only statements after this mark are counted, those of the editor's save.
    const auto before = statementsHandedToWatch().size();
    auto editor = openEditor(*screen);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->weightTextField->text(), "50");
    // Every field lies inside the sheet, where a finger reaches it.
    ASSERT_TRUE(driver_->typeInto(editor->repsTextField->id(), "12")) << driver_->lastResult().reason;
    ASSERT_TRUE(driver_->typeInto(editor->notesTextField->id(), "slow")) << driver_->lastResult().reason;
    // The minutes wheel, component 1, set to row 2 turns 00:01:30 into 00:02:30.
    editor->didSelectRow(*editor->timePickerView, 2, 1);
    EXPECT_EQ(editor->timeTextField->text(), "00:02:30");
    // The time change makes a new estimate for the set, 13 kcal for 150 seconds at 75 kg, shown
    // before any save.
    EXPECT_EQ(editor->caloriesTextField->text(), "13");
    // The training's total changes only on save.
    EXPECT_EQ(group.doubleForKey("WKworkoutCaloriesDouble"), 100);
    saveEditor(*editor);
    EXPECT_THAT(rows("SELECT weight, reps, notes, workout_time, calories FROM LOG"),
                ElementsAre("50|12|slow|00:02:30|13"));
    EXPECT_THAT(notificationsFrom(before), ElementsAre("iOSaddLogChanges"));
    // On save the training's total drops the set's old 9 kcal and takes the new 13: 100 - 9 + 13 =
    // 104.
    EXPECT_EQ(group.doubleForKey("WKworkoutCaloriesDouble"), 104);
    EXPECT_FALSE(platform::FormSheetPresenter::topmostFormSheet());
    // Index 10 of a listed set is its workout time, which the screen now shows as saved.
    EXPECT_EQ(screen->sectionArray.front()->logArray.front()[10], "00:02:30");
}

// The calories field names the chosen energy unit and shows and takes its values in it, while the
// row keeps kilocalories; a value left as it was shown keeps the stored one.
TEST_F(SetLoggingTest, TheEditorShowsAndTakesCaloriesInTheUnitItsFieldNames) {
    struct Case {
        std::string unit;
        std::string stored;
        std::string shown;
        std::optional<std::string> typed;  // nullopt: the field is left as shown
        std::string storedAfter;
    };
    // kcal shows and takes values unchanged; kJ shows the stored kilocalories times 4.184, so 9
    // shows as 37.656 and 12.5 as 52.3.
    const std::vector<Case> cases = {
        {"kcal", "9", "9", "53", "53"},
        {"kj", "9", "37.656", std::nullopt, "9"},
        {"kj", "9", "37.656", "37.656", "9"},
        {"kj", "9", "37.656", "41.84", "10.000000"},
        {"kj", "12.5", "52.3", "20.92", "5.000000"},
        {"kj", "", "", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit + " " + c.stored + " typed " + c.typed.value_or("nothing"));
        // Each case starts from an empty LOG, its own unit and one Dip set with the case's
        // calories.
        execute("DELETE FROM LOG");
        KVDefaults::group().setString("UnitCalories", c.unit);
        insertSet("50");
        execute("UPDATE LOG SET calories = '" + c.stored + "'");
        auto screen = open(3);
        auto editor = openEditor(*screen);
        ASSERT_TRUE(editor);
        // The placeholder names the unit.
        EXPECT_EQ(editor->caloriesTextField->placeholder(), c.unit);
        EXPECT_EQ(editor->caloriesTextField->text(), c.shown);
        if (c.typed) {
            ASSERT_TRUE(driver_->typeInto(editor->caloriesTextField->id(), *c.typed))
                << driver_->lastResult().reason;
        }
        saveEditor(*editor);
        EXPECT_THAT(rows("SELECT calories FROM LOG"), ElementsAre(c.storedAfter));
    }
}

// The estimate made when the time changes is shown in kilojoules and stored, and counted in the
// running training, in kilocalories.
TEST_F(SetLoggingTest, TheEditorsEstimateIsShownInKilojoulesAndStoredInKilocalories) {
    auto& group = KVDefaults::group();
    group.setString("UnitCalories", "kj");
    auto screen = openOnSetOfTraining();
    auto editor = openEditor(*screen);
    ASSERT_TRUE(editor);
    // Setting the minutes to 2 gives the same 13 kcal estimate, shown as 13 × 4.184 = 54.392 kJ.
    editor->didSelectRow(*editor->timePickerView, 2, 1);
    EXPECT_EQ(editor->caloriesTextField->text(), "54.392");
    saveEditor(*editor);
    // The row stores 13, not a conversion of the shown text.
    EXPECT_THAT(rows("SELECT calories FROM LOG"), ElementsAre("13"));
    // The training counts kilocalories too: 100 - 9 + 13 = 104.
    EXPECT_EQ(group.doubleForKey("WKworkoutCaloriesDouble"), 104);
}

TEST_F(SetLoggingTest, OutsideATrainingAnEditedSetLeavesTheTrainingCaloriesAlone) {
    auto& group = KVDefaults::group();
    auto screen = open(3);
    // No training runs when this set is saved.
    logSet(*screen, "50", "10");
    execute("UPDATE LOG SET calories = '9'");
    screen->reloadData();
    auto editor = openEditor(*screen);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(driver_->typeInto(editor->caloriesTextField->id(), "53")) << driver_->lastResult().reason;
    saveEditor(*editor);
    EXPECT_THAT(rows("SELECT calories FROM LOG"), ElementsAre("53"));
    // The training's total is never written, not even as zero.
    EXPECT_FALSE(group.objectForKey("WKworkoutCaloriesDouble"));

    // A new training starts from no calories, whatever an earlier one left behind.
    group.setDouble("WKworkoutCaloriesDouble", 44);
    ASSERT_TRUE(driver_->tap(screen->workoutTimerButton->id())) << driver_->lastResult().reason;
    settle();
    // Starting the timer sets the total to 0.
    EXPECT_EQ(group.doubleForKey("WKworkoutCaloriesDouble"), 0);
}

TEST_F(SetLoggingTest, DuringATrainingOnlyItsOwnSetsMoveItsCaloriesAndNeverBelowNothing) {
    auto& group = KVDefaults::group();
    auto screen = open(3);
    // A set saved before the training starts, shown in row 0.
    logSet(*screen, "40", "10");
    // Sixty and a half seconds on, the training starts halfway into a second.
    platform::Clock::advance(60.5);
    ASSERT_TRUE(driver_->tap(screen->workoutTimerButton->id())) << driver_->lastResult().reason;
    settle();
    // Saved in the second the training started: its LOG date lies before the start's fraction.
    platform::Clock::advance(0.25);
    logSet(*screen, "50", "10");
    // Both sets get 9 kcal and the training a total of 5, so an edit could take it below zero.
    execute("UPDATE LOG SET calories = '9'");
    group.setDouble("WKworkoutCaloriesDouble", 5);
    screen->reloadData();

    struct Case {
        long row;
        std::string calories;
        double trainingCalories;
    };
    const std::vector<Case> cases = {
        {1, "0", 0},    // 5 - 9 stops at nothing
        {0, "30", 0},   // the set before the training is none of its sets
        {1, "13", 13},  // 0 -> 13
    };
    for (const auto& c : cases) {
        // Each case opens the editor on its row, types the calories and saves; the cases build on
        // each other in order.
        auto editor = openEditor(*screen, c.row);
        ASSERT_TRUE(editor) << "row " << c.row;
        ASSERT_TRUE(driver_->typeInto(editor->caloriesTextField->id(), c.calories))
            << driver_->lastResult().reason;
        saveEditor(*editor);
        EXPECT_EQ(group.doubleForKey("WKworkoutCaloriesDouble"), c.trainingCalories)
            << "row " << c.row << " to " << c.calories;
    }
    // Both edits are stored, also where the training's total did not move.
    EXPECT_THAT(rows("SELECT calories FROM LOG ORDER BY log_id"), ElementsAre("30", "13"));
}

TEST_F(SetLoggingTest, TheEditorKeepsTheStoredWeightOfAFieldLeftAsItWasShown) {
    struct Case {
        std::string unitKey;
        std::string unit;
        std::string musclegroup;
        std::string stored;
        std::string shown;
        std::string typed;
        std::string storedAfterTyping;
    };
    // Stone and pounds show the stored kilograms converted to three decimals, 100 kg as 15.747 st
    // and 60 kg as 132.277 lb; miles do the same for a cardio distance, 10 km as 6.214.
    const std::vector<Case> cases = {
        {"UnitWeight", "Stone", "Arms", "100", "15.747", "15.747", "100"},
        {"UnitWeight", "Lb", "Arms", "60", "132.277", "132.277", "60"},
        {"UnitWeight", "Kg", "Arms", "62.25", "62.25", "62.5", "62.5"},
        {"UnitDistance", "Mile", "Cardio", "10", "6.214", "6.214", "10"},
        {"UnitWeight", "Lb", "Arms", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit + " " + c.stored);
        execute("DELETE FROM LOG");
        KVDefaults::group().setString(c.unitKey, c.unit);
        // The musclegroup decides which unit key applies: Cardio reads the distance unit.
        insertSet(c.stored, c.musclegroup);
        auto screen = open(3);
        auto editor = openEditor(*screen);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->weightTextField->text(), c.shown);
        // Only the reps change; the weight field is left as shown.
        ASSERT_TRUE(driver_->typeInto(editor->repsTextField->id(), "11")) << driver_->lastResult().reason;
        saveEditor(*editor);
        // The stored weight is kept, not replaced by the rounded conversion of the shown text.
        EXPECT_THAT(rows("SELECT weight, reps FROM LOG"), ElementsAre(c.stored + "|11"));

        // Typed anew, the same text still stands for the stored value; another one replaces it.
        editor = openEditor(*screen);
        ASSERT_TRUE(editor);
        ASSERT_TRUE(driver_->typeInto(editor->weightTextField->id(), c.typed))
            << driver_->lastResult().reason;
        saveEditor(*editor);
        // Typing the shown text keeps the stored value; different text is stored as typed.
        EXPECT_THAT(rows("SELECT weight FROM LOG"), ElementsAre(c.storedAfterTyping));
    }
}

// A field left as shown keeps the stored value, read as the editor saves: when the row cannot be
// read, the shown text would stand in for it, so nothing is written and the editor keeps what was
// typed.
TEST_F(SetLoggingTest, TheEditorWritesNothingWhileTheStoredRowCannotBeRead) {
    KVDefaults::group().setString("UnitWeight", "Stone");
    insertSet("100");
    auto screen = open(3);
    auto editor = openEditor(*screen);
    ASSERT_TRUE(editor);
    // The 100 kg shown in stone.
    ASSERT_EQ(editor->weightTextField->text(), "15.747");
    ASSERT_TRUE(driver_->typeInto(editor->repsTextField->id(), "11")) << driver_->lastResult().reason;
    {
        // While reads of LOG's date fail, the stored row cannot be read at save.
        const FailingColumnRead failing(databaseFile(), "LOG", "date");
        ASSERT_TRUE(failing.isActive());
        saveEditor(*editor);
        EXPECT_EQ(statusMessage(), WriteFailure::kDefaultText);
    }
    // The row keeps its stored weight and reps.
    EXPECT_THAT(rows("SELECT weight, reps FROM LOG"), ElementsAre("100|10"));
    EXPECT_EQ(editor->repsTextField->text(), "11");
    // Reads work again, so the same save stores the reps and keeps the weight of 100.
    saveEditor(*editor);
    EXPECT_THAT(rows("SELECT weight, reps FROM LOG"), ElementsAre("100|11"));
}

// The watch deletes the set while its editor is open: saving writes nothing, says why and keeps
// the editor open with what was typed.
TEST_F(SetLoggingTest, TheEditorOfASetDeletedMeanwhileSavesNothingAndStaysOpen) {
    insertSet("100");
    auto screen = open(3);
    auto editor = openEditor(*screen);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(driver_->typeInto(editor->repsTextField->id(), "11")) << driver_->lastResult().reason;
    // Deleting the set under the open editor, as the watch would.
    execute("DELETE FROM LOG");
    const auto before = statementsHandedToWatch().size();
    saveEditor(*editor);
    // The changed-meanwhile message, not the general write failure.
    EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
    EXPECT_TRUE(platform::FormSheetPresenter::topmostFormSheet());
    // The editor stays open with what was typed.
    EXPECT_EQ(editor->repsTextField->text(), "11");
    EXPECT_THAT(rows("SELECT COUNT(*) FROM LOG"), ElementsAre("0"));
    EXPECT_TRUE(statementsFrom(before).empty());
}

// A delete or a move of a set over a set the watch deleted meanwhile writes nothing, says why and
// shows the day's sets as they now stand.
TEST_F(SetLoggingTest, DeletingOrMovingOverASetDeletedMeanwhileWritesNothingAndShowsTheDayAgain) {
    struct Case {
        const char* name;
        bool move;
        std::size_t deletedMeanwhile;
    };
    // In the first case the row deleted on screen is the one already gone; in the second its
    // neighbour is gone; the move swaps rows 0 and 1 while the third set is gone.
    for (const Case& test : {Case{"delete of the set deleted", false, 1}, Case{"delete beside it", false, 2},
                             Case{"move", true, 2}}) {
        SCOPED_TRACE(test.name);
        execute("DELETE FROM LOG");
        auto screen = open(3);
        logSet(*screen, "10", "1");
        logSet(*screen, "20", "2");
        logSet(*screen, "30", "3");
        const auto ids = rows("SELECT log_id FROM LOG ORDER BY log_id");
        screen->startEditingTable();
        // Deleted straight from the table while the screen, in editing mode, still lists all three
        // sets.
        execute("DELETE FROM LOG WHERE log_id = " + ids[test.deletedMeanwhile]);
        // The rows as they stand after that delete, which the refused action must leave untouched.
        const auto stored = rows("SELECT log_id, set_nr, weight FROM LOG ORDER BY log_id");
        const auto before = statementsHandedToWatch().size();
        if (test.move) {
            screen->moveRowAtIndexPath(*screen->logListTableView, {0, 0}, {0, 1});
        } else {
            screen->commitEditingStyle(*screen->logListTableView, platform::TableViewCellEditingStyle::Delete,
                                       {0, 1});
        }
        settle();
        EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
        EXPECT_EQ(rows("SELECT log_id, set_nr, weight FROM LOG ORDER BY log_id"), stored);
        EXPECT_TRUE(statementsFrom(before).empty());
        // The history reloads and shows the two sets left.
        EXPECT_EQ(screen->logListTableView->numberOfRowsInSection(0), 2);
        // Waited out, so the next case's message is its own.
        waitOutStatusMessages();
    }
}

// SQLite gives a new set the id of the newest set when that one was deleted. The editor opened on
// the newest set, which another tab then deletes before a new set is logged: the save lands on
// neither, says why, and stays open.
TEST_F(SetLoggingTest, TheEditorOfASetWhoseIdANewerSetTookSavesNothing) {
    insertTwoSets();
    auto screen = open(3);
    auto editor = openEditor(*screen, 1);
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->weightTextField->text(), "55");
    // The id of set 2, weight 55, whose editor is open.
    const std::string newest = rows("SELECT MAX(log_id) FROM LOG").front();
    execute("DELETE FROM LOG WHERE log_id = " + newest);
    // A Bench set stored after the delete, as another tab would store it, which takes that id.
    execute(
        "INSERT INTO LOG (exercise_name, workout_name, set_nr, weight, reps, notes, date, "
        "exercise_musclegroup, "
        "exercise_id, superset, workout_time, calories) VALUES ('Bench', 'Push', '1', '80', '5', '', "
        "'2024-03-05 10:05:00 +0000', 'Chest', '101', 'YES', '00:01:00', '0')");
    ASSERT_EQ(rows("SELECT log_id FROM LOG WHERE exercise_name = 'Bench'").front(), newest)
        << "the new set takes the deleted set's id";
    // Each row as id, exercise, weight and reps, so a change to either set shows.
    const std::string stored =
        "SELECT log_id || '|' || exercise_name || '|' || weight || '|' || reps FROM LOG";
    const auto before = rows(stored);
    ASSERT_TRUE(driver_->typeInto(editor->repsTextField->id(), "11")) << driver_->lastResult().reason;
    const auto sent = statementsHandedToWatch().size();
    saveEditor(*editor);
    // The save finds that the id now names another set and writes nothing.
    EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
    EXPECT_EQ(rows(stored), before);
    EXPECT_TRUE(statementsFrom(sent).empty());
    EXPECT_TRUE(platform::FormSheetPresenter::topmostFormSheet());
}

// The day's sets shown, another tab deletes the newest and logs a set of another exercise, which
// takes its id. A delete or a move on the day shown changes neither that set nor its number.
TEST_F(SetLoggingTest, DeletingOrMovingOverASetWhoseIdANewerSetTookWritesNothing) {
    // Id, exercise, set number and weight of every row, so a change to any shows.
    const std::string stored =
        "SELECT log_id || '|' || exercise_name || '|' || set_nr || '|' || weight FROM LOG ORDER BY log_id";
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "delete");
        execute("DELETE FROM LOG");
        auto screen = open(3);
        logSet(*screen, "10", "1");
        logSet(*screen, "20", "2");
        logSet(*screen, "30", "3");
        screen->startEditingTable();
        const std::string newest = rows("SELECT MAX(log_id) FROM LOG").front();
        execute("DELETE FROM LOG WHERE log_id = " + newest);
        // A Bench set numbered 7, which takes the deleted newest id.
        execute(
            "INSERT INTO LOG (exercise_name, workout_name, set_nr, weight, reps, date) VALUES ('Bench', "
            "'Push', "
            "'7', '80', '5', '2024-03-05 10:05:00 +0000')");
        // Checked, so the case covers the id reuse it names.
        ASSERT_EQ(rows("SELECT log_id FROM LOG WHERE exercise_name = 'Bench'").front(), newest);
        const auto before = rows(stored);
        const auto sent = statementsHandedToWatch().size();
        if (move) {
            // The move of rows 0 and 1 would renumber the day's sets, among them the id now
            // Bench's.
            screen->moveRowAtIndexPath(*screen->logListTableView, {0, 0}, {0, 1});
        } else {
            screen->commitEditingStyle(*screen->logListTableView, platform::TableViewCellEditingStyle::Delete,
                                       {0, 0});
        }
        settle();
        EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
        EXPECT_EQ(rows(stored), before);
        EXPECT_TRUE(statementsFrom(sent).empty());
        // The history reloads and shows the two sets of today still stored.
        EXPECT_EQ(screen->logListTableView->numberOfRowsInSection(0), 2);
        waitOutStatusMessages();
    }
}

// Set logging on the Workouts tab is left in editing mode; set logging on the Logs tab deletes a set
// of the same day. Back on the Workouts tab the screen edits what it can: with sets of today left,
// their rows offer Delete and the editing hint; with none, editing has ended.
TEST_F(SetLoggingTest, EditingLeftOpenFollowsASetDeletedOnAnotherTab) {
    for (const bool setLeft : {true, false}) {
        SCOPED_TRACE(setLeft ? "a set of today left" : "none left");
        execute("DELETE FROM LOG");
        // A set of the day before stays in the history in both cases, so a row at 0, 0 remains
        // when none of today's is left.
        execute(
            "INSERT INTO LOG (exercise_name, workout_name, set_nr, weight, reps, date, exercise_musclegroup) "
            "VALUES ('Dip', 'Push', '1', '40', '10', '2024-03-04 10:00:00 +0000', 'Arms')");
        // Today's set 50, which the Logs tab deletes.
        insertSet("50");
        if (setLeft) {
            insertSet("55", "Arms", "00:00:00", "2");
        }
        // Two screens on the same row, each in its own tab's navigation controller.
        auto onWorkouts = screenOn(3, "Push");
        auto onLogs = screenOn(3, "Push");
        auto tabs = platform::TabBarController::create();
        tabs->setViewControllers({platform::NavigationController::create(onWorkouts),
                                  platform::NavigationController::create(onLogs)});
        window_->setRootViewController(tabs);
        settle();
        // The right bar button puts the Workouts screen's history into editing.
        tapBarButton(onWorkouts->rightButton);
        ASSERT_TRUE(onWorkouts->logListTableView->isEditing());
        ASSERT_TRUE(driver_->tapTab(1)) << driver_->lastResult().reason;
        settle();
        tapBarButton(onLogs->rightButton);
        // The Logs tab deletes today's first set through the table's own delete.
        ASSERT_TRUE(onLogs->logListTableView->userCommitEditingStyle(
            {0, 0}, platform::TableViewCellEditingStyle::Delete));
        ASSERT_TRUE(driver_->tapTab(0)) << driver_->lastResult().reason;
        settle();
        auto& table = *onWorkouts->logListTableView;
        // Back on Workouts, editing stays only while today has sets; the button then shows Done,
        // otherwise Edit.
        EXPECT_EQ(table.isEditing(), setLeft);
        EXPECT_EQ(onWorkouts->navigationItem()->rightBarButtonItem()->systemItem(),
                  setLeft ? platform::BarButtonSystemItem::Done : platform::BarButtonSystemItem::Edit);
        // With none of today's left, row 0 cannot be edited and shows no editing hint.
        EXPECT_EQ(onWorkouts->canEditRowAtIndexPath(table, {0, 0}), setLeft);
        auto cell = std::dynamic_pointer_cast<AddLogTableViewCell>(table.cellForRowAtIndexPath({0, 0}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->labelNotes->text() == "Tap here to edit log", setLeft);
    }
}

// Set logging opened from a workout's row; another tab renames what it read and gives the old name
// to another: the workout (Push becomes Zed, then its copy Pull becomes Push) or the exercise (Dip
// becomes Dips, then Fly becomes Dip). Neither a rest time picked nor a set logged is written under
// the names now another's: the person is told, what was typed stays and the watch hears nothing.
TEST_F(SetLoggingTest, ARestTimeOrASetForAWorkoutOrRowWhoseNameAnotherTookMeanwhileWritesNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> chain;
        std::function<void(ExerciseAddLogViewController&)> act;
    };
    // Push is renamed Zed, then Pull takes the name Push, so the name the screen holds now belongs
    // to workout 2.
    const std::vector<std::string> workoutChain = {
        "UPDATE WORKOUT SET workout_name = 'Zed' WHERE workout_name = 'Push'",
        "UPDATE WORKOUT SET workout_name = 'Push' WHERE workout_name = 'Pull'"};
    // Dip is renamed Dips, then Fly takes the name Dip, so Push's Dip now names the former Fly
    // row.
    const std::vector<std::string> exerciseChain = {
        "UPDATE WORKOUT SET workout_exercise_name = 'Dips' WHERE workout_exercise_name = 'Dip'",
        "UPDATE WORKOUT SET workout_exercise_name = 'Dip' WHERE workout_exercise_name = 'Fly'"};
    // Done on the rest timer writes a rest time under the screen's workout and exercise.
    const auto restTime = [](ExerciseAddLogViewController& screen) { screen.timerDoneButtonPressed(); };
    const auto set = [this](ExerciseAddLogViewController& screen) {
        logSet(screen, "50", "10");
        // What was typed stays after the refusal.
        EXPECT_EQ(screen.repsTextField->text(), "10");
    };
    // Every WORKOUT row's id, names, rest time and last weight, then every LOG id, so any write
    // shows.
    const std::string stored =
        "SELECT workout_id || '|' || workout_name || '|' || IFNULL(workout_exercise_name, '') || '|' || "
        "IFNULL(last_breaktimer, '') || '|' || IFNULL(last_weight, '') FROM WORKOUT UNION ALL SELECT log_id "
        "FROM LOG";
    for (const Case& test :
         {Case{"rest time, workout", workoutChain, restTime},
          Case{"rest time, exercise", exerciseChain, restTime}, Case{"set, workout", workoutChain, set},
          Case{"set, exercise", exerciseChain, set}}) {
        SCOPED_TRACE(test.name);
        // Rebuilt per case, so each chain starts from the same two workouts; Pull holds a Dip row
        // of its own.
        execute("DELETE FROM WORKOUT");
        insertWorkout("Push", "1");
        insertRow("Push", {.name = "Day 1", .order = "0", .separator = true});
        insertRow("Push", {.name = "Bench", .order = "1"});
        insertRow("Push", {.name = "Fly", .order = "2"});
        insertRow("Push", {.name = "Dip", .order = "3", .musclegroup = "Arms"});
        insertWorkout("Pull", "2");
        insertRow("Pull", {.name = "Dip", .order = "0", .musclegroup = "Arms"});
        // Opened as a person would, through the pencil on Dip, row 3, of the workout's list.
        auto list = showWorkout("Push");
        auto cell = list->tableView->cellForRowAtIndexPath({0, 3});
        ASSERT_TRUE(cell && cell->accessoryView());
        ASSERT_TRUE(driver_->tap(cell->accessoryView()->id())) << driver_->lastResult().reason;
        settle();
        auto screen =
            std::dynamic_pointer_cast<ExerciseAddLogViewController>(navigation_->topViewController());
        ASSERT_TRUE(screen);
        ASSERT_EQ(screen->currentExerciseName(), "Dip");
        // The renames run straight on the table, as another tab's would, after the screen has read
        // its names.
        for (const auto& change : test.chain) {
            execute(change);
        }
        const auto before = rows(stored);
        const auto sent = statementsHandedToWatch().size();
        test.act(*screen);
        settle();
        EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
        EXPECT_EQ(rows(stored), before);
        // Nothing is handed to the watch.
        EXPECT_EQ(statementsHandedToWatch().size(), sent);
        waitOutStatusMessages();
    }
}

TEST_F(SetLoggingTest, TheEditorsWheelsShowLongTimesAndSaveTheTimeTheFieldShows) {
    struct Case {
        std::string stored;
        std::string shown;
        long hoursRow;
        long minutesRow;
        long secondsRow;
        std::string afterMinutesWheel;
    };
    // The hours wheel goes no further than row 23, so 100 or 123 hours show whole in the field
    // while the wheel sits at 23; an empty time shows 00:00:00, and 1:30 leaves every wheel at 0.
    const std::vector<Case> cases = {
        {"100:00:00", "100:00:00", 23, 0, 0, "23:05:00"},
        {"123:45:06", "123:45:06", 23, 45, 6, "23:05:06"},
        {"01:02:03", "01:02:03", 1, 2, 3, "01:05:03"},
        {"", "00:00:00", 0, 0, 0, "00:05:00"},
        {"1:30", "1:30", 0, 0, 0, "00:05:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("stored " + c.stored);
        execute("DELETE FROM LOG");
        insertSet("50", "Arms", c.stored);
        auto screen = open(3);
        auto editor = openEditor(*screen);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->timeTextField->text(), c.shown);
        EXPECT_EQ(editor->timePickerView->selectedRowInComponent(0), c.hoursRow);
        EXPECT_EQ(editor->timePickerView->selectedRowInComponent(1), c.minutesRow);
        EXPECT_EQ(editor->timePickerView->selectedRowInComponent(2), c.secondsRow);
        saveEditor(*editor);
        // Saving untouched keeps the stored text; only an empty time is written as the shown
        // 00:00:00.
        EXPECT_THAT(rows("SELECT workout_time FROM LOG"), ElementsAre(c.stored.empty() ? c.shown : c.stored));

        editor = openEditor(*screen);
        ASSERT_TRUE(editor);
        // Turning the minutes wheel to 5 rebuilds the field from all three wheels, so 100:00:00
        // becomes 23:05:00 and 1:30 becomes 00:05:00.
        editor->didSelectRow(*editor->timePickerView, 5, 1);
        EXPECT_EQ(editor->timeTextField->text(), c.afterMinutesWheel);
        saveEditor(*editor);
        EXPECT_THAT(rows("SELECT workout_time FROM LOG"), ElementsAre(c.afterMinutesWheel));
    }
}

// Each wheel's middle row lies in the band, its unit beside it; rows are labels of their number.
TEST_F(SetLoggingTest, TheEditorsTimeWheelsCarryTheirUnitsAndTheSelectionBand) {
    insertSet("50", "Arms", "01:02:03");
    auto screen = open(3);
    auto editor = openEditor(*screen);
    ASSERT_TRUE(editor);
    auto& picker = *editor->timePickerView;
    // The middle of the picker, where the selection band lies.
    const double middle = picker.frame().height() / 2;
    std::vector<std::string> units;
    std::vector<double> unitX;
    bool band = false;
    bool topLine = false;
    for (const auto& view : picker.subviews()) {
        const auto frame = view->frame();
        // Labels are the unit names; each starts 15 points above the middle.
        if (auto label = std::dynamic_pointer_cast<platform::Label>(view)) {
            units.push_back(label->text());
            unitX.push_back(frame.minX());
            EXPECT_EQ(frame.minY(), middle - 15);
            EXPECT_EQ(label->textColor(), KVStyle::pickerViewTextColor());
        } else if (frame.height() == 32) {
            band = frame.minY() == middle - 16 &&
                   view->backgroundColor() == KVStyle::pickerViewSelectViewColor();
        } else if (frame.height() == 1) {
            topLine = frame.minY() == 0 && view->backgroundColor() == KVStyle::pickerViewLineColor();
        }
    }
    EXPECT_THAT(units, ElementsAre("H", "Min.", "Sec"));
    const double third = platform::Device::current().screenSize.width / 3;
    // Each unit stands 50 points into its third of the screen's width.
    EXPECT_THAT(unitX, ElementsAre(50, 50 + third, 50 + 2 * third));
    EXPECT_TRUE(band);
    EXPECT_TRUE(topLine);

    for (long component = 0; component < 3; ++component) {
        EXPECT_EQ(editor->rowHeightForComponent(picker, component), 30);
        auto row =
            std::dynamic_pointer_cast<platform::Label>(editor->viewForRow(picker, 7, component, nullptr));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text(), "7");
        // Row 7 is a label reading 7, starting 35 points in and as wide as a third of the view
        // less those 35.
        EXPECT_EQ(row->frame(), platform::Rect::make(35, 0, editor->view()->bounds().width() / 3 - 35, 30));
        EXPECT_EQ(row->textAlignment(), platform::TextAlignment::Left);
    }
}

TEST_F(SetLoggingTest, EndingTheTrainingShowsTheCardAndTellsTheWatchWorkoutBeforeRest) {
    auto& group = KVDefaults::group();
    // A one-minute rest.
    group.setInteger("TimerSeconds", 60);
    auto screen = open(3);
    ASSERT_TRUE(driver_->tap(screen->workoutTimerButton->id())) << driver_->lastResult().reason;
    platform::Clock::advance(60);
    logSet(*screen, "20", "10");
    // Starts the rest by hand before the training ends.
    screen->startBreakTimerNotify();
    // Pressed again, the timer button ends the training and asks for confirmation.
    ASSERT_TRUE(driver_->tap(screen->workoutTimerButton->id())) << driver_->lastResult().reason;
    settle();
    ASSERT_TRUE(driver_->alertActionTitled("OK")) << driver_->lastResult().reason;
    settle();
    // The watch hears each timer start before any stop, and the training stop before the rest
    // stop.
    EXPECT_THAT(timerMessageKeysSentToWatch(), ElementsAre("iOSworkoutTimerStarted", "iOSbreakTimerStarted",
                                                           "iOSworkoutTimerStopped", "iOSbreakTimerStopped"));
    EXPECT_FALSE(group.dateForKey("WKworkoutTimerStartDate"));
    EXPECT_FALSE(delegate_->workoutTimer->isActive());
    // The card shows the set's repetitions and the training's time of one minute.
    EXPECT_TRUE(driver_->shows("Repetitions"));
    EXPECT_TRUE(driver_->shows("00:01:00"));
}

// Another program holds the file, readers shut out, as a training with a set ends: its totals
// cannot be read, so the end says so instead of ending without a card. The training has ended all
// the same; once the lock has gone, the end of the next one shows its card.
TEST_F(SetLoggingTest, ATrainingWhoseSetsCouldNotBeReadAtItsEndSaysSo) {
    auto& group = KVDefaults::group();
    auto screen = open(3);
    // One training: started, a minute on, one set saved.
    const auto train = [&] {
        ASSERT_TRUE(driver_->tap(screen->workoutTimerButton->id())) << driver_->lastResult().reason;
        platform::Clock::advance(60);
        logSet(*screen, "20", "10");
    };
    // Ends the training through the timer button and confirms.
    const auto end = [&] {
        ASSERT_TRUE(driver_->tap(screen->workoutTimerButton->id())) << driver_->lastResult().reason;
        settle();
        ASSERT_TRUE(driver_->alertActionTitled("OK")) << driver_->lastResult().reason;
        settle();
    };
    train();
    {
        const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        end();
        // The card's figures cannot be read, so the read failure is shown and no card opens.
        EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
        EXPECT_FALSE(platform::FormSheetPresenter::topmostFormSheet());
        // The training has ended regardless.
        EXPECT_FALSE(group.dateForKey("WKworkoutTimerStartDate"));
        EXPECT_FALSE(delegate_->workoutTimer->isActive());
    }
    waitOutStatusMessages();
    train();
    end();
    EXPECT_TRUE(platform::FormSheetPresenter::topmostFormSheet());
    EXPECT_TRUE(driver_->shows("Repetitions"));
    EXPECT_TRUE(driver_->shows("00:01:00"));
    // This end shows its card without any message.
    EXPECT_EQ(statusMessage(), "");
}

// On the landscape tablet the card of a training with two rows of tiles is taller than its sheet
// can be (in German as in any language): it shows its figures whole all the same, without
// scrolling.
TEST_F(SetLoggingTest, OnALandscapeTabletTheTrainingsCardShowsItsFiguresWhole) {
    // German, with the string tables reloaded so the card's texts are German.
    platform::Locale::setSystemLanguages({"de"});
    platform::Bundle::main().reloadStringTables();
    auto screen = openOnTablet(3);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver_->tap(screen->workoutTimerButton->id())) << driver_->lastResult().reason;
    platform::Clock::advance(60);
    logSet(*screen, "20", "10");
    ASSERT_TRUE(driver_->tap(screen->workoutTimerButton->id())) << driver_->lastResult().reason;
    settle();
    ASSERT_TRUE(driver_->alertActionTitled("OK")) << driver_->lastResult().reason;
    settle();

    auto sheet = platform::FormSheetPresenter::topmostFormSheet();
    ASSERT_TRUE(sheet);
    auto navigation =
        std::dynamic_pointer_cast<platform::NavigationController>(sheet->presentedFormSheetViewController());
    ASSERT_TRUE(navigation);
    auto card = std::dynamic_pointer_cast<KVWorkoutSummaryViewController>(navigation->topViewController());
    ASSERT_TRUE(card);
    // Layout runs before anything is measured.
    window_->layoutIfNeeded();
    // A second row of tiles, which makes the card taller than its sheet.
    EXPECT_FALSE(card->horizontalStackView2->subviews().empty()) << "two rows of tiles";
    auto* window = window_.get();
    const auto& figures = *card->horizontalStackView3;
    const auto figuresShown = figures.convertRectToView(figures.bounds(), window);
    const auto cardShown = card->view()->convertRectToView(card->view()->bounds(), window);
    // The figures lie within the card and the card within the window, and the figures keep a
    // height over 200 points.
    EXPECT_GE(figuresShown.minY(), cardShown.minY());
    EXPECT_LE(figuresShown.maxY(), cardShown.maxY());
    EXPECT_LE(cardShown.maxY(), window_->bounds().maxY());
    EXPECT_GT(figuresShown.height(), 200);
}

TEST_F(SetLoggingTest, ATrainingTheWatchEndsIsWrittenToHealthOnceWithTheScreenOpen) {
    auto screen = open(3);
    // Health workouts are allowed, so the training can be written.
    allowHealthWorkouts();
    ASSERT_TRUE(driver_->tap(screen->workoutTimerButton->id())) << driver_->lastResult().reason;
    const auto start = KVDefaults::group().dateForKey("WKworkoutTimerStartDate");
    ASSERT_TRUE(start);
    platform::Clock::advance(60);
    logSet(*screen, "20", "10");
    platform::Clock::advance(60);

    // The watch ends the training while the screen is open.
    endTrainingOnTheWatch(delegate_.get());
    settle();

    const auto workouts = savedHealthWorkouts();
    // Written once, spanning the training's start to the end's now.
    ASSERT_EQ(workouts.size(), 1u);
    EXPECT_EQ(workouts[0]->startDate(), *start);
    EXPECT_EQ(workouts[0]->endDate(), platform::Clock::now());
    // The screen's timer and the delegate's stop as well.
    EXPECT_FALSE(screen->workoutTimeIsRunning);
    EXPECT_FALSE(delegate_->workoutTimer->isActive());
    EXPECT_FALSE(screen->presentedViewController()) << "no summary card for the watch's end";
    // No stop message goes back to the watch; only the phone's own start is there.
    EXPECT_THAT(timerMessageKeysSentToWatch(), ElementsAre("iOSworkoutTimerStarted"));
}

// The watch's end names the health workout after the workout the open set-logging screen logs.
TEST_F(SetLoggingTest, ATrainingTheWatchEndsTakesTheOpenScreensWorkoutName) {
    struct Case {
        std::string workout;  // the screen's workout; empty: no screen open
        bool closed;          // the screen was opened, then left
        std::string brand;
    };
    // A screen open on Push names the workout Push; the screen's name for sets outside a workout,
    // a screen left or no screen at all give the default brand.
    const std::vector<Case> cases = {
        {"Push", false, "Push"},
        {ExerciseAddLogViewController::kOutsideWorkoutName, false, "Kelvaro"},
        {"Push", true, "Kelvaro"},
        {"", false, "Kelvaro"},
    };
    allowHealthWorkouts();
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.workout + "\"" + (c.closed ? " closed" : ""));
        std::shared_ptr<ExerciseAddLogViewController> screen;
        if (!c.workout.empty()) {
            screen = open(3, c.workout);
        }
        if (c.closed) {
            // Leaves the screen by replacing the navigation stack with a plain view controller.
            screen->navigationController()->setViewControllers({std::make_shared<platform::ViewController>()},
                                                               false);
            settle();
        }
        auto& group = KVDefaults::group();
        // A running training, as the watch starts one, set straight in the shared settings.
        group.setObject("WKworkoutTimerStartDate", platform::Value(platform::Clock::now()));
        group.setBool("WKworkoutTimerRunning", true);
        platform::Clock::advance(60);
        // Counted first, since the health workouts of earlier cases remain.
        const auto before = savedHealthWorkouts().size();

        endTrainingOnTheWatch(delegate_.get());
        settle();

        const auto workouts = savedHealthWorkouts();
        ASSERT_EQ(workouts.size(), before + 1);
        EXPECT_EQ(workouts.back()->metadata().at(platform::kHealthMetadataKeyWorkoutBrandName).stringValue(),
                  c.brand);
    }
}

TEST_F(SetLoggingTest, TheLandscapeGraphOpensWhenThePhoneTurnsAndClosesWhenItTurnsBack) {
    // The setting that lets a turn open the graph.
    KVDefaults::group().setBool("graphRotateSettings", true);
    auto screen = open(3);
    const auto turn = [](platform::DeviceOrientation orientation) {
        platform::DeviceOrientationSensor::setOrientation(orientation);
        settle();
    };
    for (const auto sideways :
         {platform::DeviceOrientation::LandscapeLeft, platform::DeviceOrientation::LandscapeRight}) {
        turn(sideways);
        // Each sideways turn presents the graph of the screen's exercise.
        auto graph = std::dynamic_pointer_cast<GraphController>(screen->presentedViewController());
        ASSERT_TRUE(graph) << int(sideways);
        EXPECT_EQ(graph->exerciseName, "Dip");
        EXPECT_GT(window_->bounds().width(), window_->bounds().height()) << "the phone shows it sideways";

        // Turning back dismisses it, leaving nothing presented on the window.
        turn(platform::DeviceOrientation::Portrait);
        EXPECT_FALSE(screen->presentedViewController()) << int(sideways);
        EXPECT_TRUE(window_->presentedControllers().empty());
        EXPECT_LT(window_->bounds().width(), window_->bounds().height());
    }
}

TEST_F(SetLoggingTest, AStaleRestStartNeverStartsARestOfHours) {
    auto& group = KVDefaults::group();
    // A rest start two hours old.
    group.setObject("WKbreakTimerStartDate", platform::Value(platform::Clock::now().addingSeconds(-7200)));
    group.setInteger("TimerSeconds", 90);
    auto screen = open(3);
    screen->startBreakTimerNotify();
    // The rest started now runs the full 90 seconds, not what is left of one two hours old.
    EXPECT_EQ(delegate_->breakTimer->countDownTime(), 90);
    // Stored seconds map to a row of the rest wheel: 90 to row 5, 100 to that same row, 5 to row 0
    // and 9000 to row 39.
    EXPECT_EQ(ExerciseAddLogViewController::rowForStoredSeconds(std::string("90"), 0), 5);
    EXPECT_EQ(ExerciseAddLogViewController::rowForStoredSeconds(std::string("100"), 0), 5);
    EXPECT_EQ(ExerciseAddLogViewController::rowForStoredSeconds(std::string("5"), 0), 0);
    EXPECT_EQ(ExerciseAddLogViewController::rowForStoredSeconds(std::string("9000"), 0), 39);
    // With no stored seconds the second argument decides; 77 gives row 39 as well.
    EXPECT_EQ(ExerciseAddLogViewController::rowForStoredSeconds(std::nullopt, 77), 39);
}

TEST_F(SetLoggingTest, TheUnitFieldsRefuseWhatIsNoNumberAndTheMenuOffersTheRowsUnits) {
    auto screen = open(3);
    // The unit actions are offered only from the weight field's menu.
    EXPECT_FALSE(screen->canPerformAction("unitKGSelected"));
    // Paste is not offered on the weight field; copy is.
    EXPECT_FALSE(screen->weightTextField->canPerformAction("paste:"));
    EXPECT_TRUE(screen->weightTextField->canPerformAction("copy:"));

    // A double tap on the weight field while it is edited offers the three weight units.
    auto& menu = platform::MenuController::sharedMenuController();
    ASSERT_TRUE(driver_->tap(screen->weightTextField->id())) << driver_->lastResult().reason;
    ASSERT_TRUE(driver_->apply(platform::Event::of("doubleTap", screen->weightTextField->id())).accepted)
        << driver_->lastResult().reason;
    // The weight field's menu offers the three weight units.
    EXPECT_THAT(menu.visibleTitles(), ElementsAre("Kg", "Lb", "st."));
    ASSERT_TRUE(driver_->tap(menu.buttonForAction("unitLBSelected")->id())) << driver_->lastResult().reason;
    EXPECT_FALSE(menu.isMenuVisible());
    // Choosing pounds writes the setting and changes the field's placeholder.
    EXPECT_EQ(KVDefaults::group().stringForKey("UnitWeight"), std::optional<std::string>("Lb"));
    EXPECT_EQ(screen->weightTextField->placeholder(), "Lb");
    // Distance units are not offered for a weight row.
    EXPECT_FALSE(screen->canPerformAction("unitKMSelected"));
    driver_->typeInto(screen->weightTextField->id(), "5a");
    // A keystroke that makes the text no number is refused.
    EXPECT_NE(screen->weightTextField->text(), "5a");
}

// A rest time or a unit the settings cannot take is told, and the screen shows what is stored:
// the wheel the rest the timer starts, the field the unit its weight is saved in.
TEST_F(SetLoggingTest, ARestTimeOrUnitTheSettingsCannotTakeIsToldAndTheScreenShowsWhatIsStored) {
    auto& group = KVDefaults::group();
    // Row 3 of the rest wheel is stored and synchronised before the screen opens.
    group.setInteger("TimerRow", 3);
    group.setString("UnitWeight", "Kg");
    ASSERT_TRUE(group.synchronize());
    auto screen = open(3);
    // Opens the rest wheel, which starts at the stored row.
    screen->setTimerSeconds();
    ASSERT_TRUE(screen->timerPickerView);
    auto& wheel = *screen->timerPickerView->pickerView;
    ASSERT_EQ(wheel.selectedRowInComponent(0), 3);
    // From here on the settings cannot be written.
    makeUnwritable(group);

    // Picking row 8 is told as a settings change that failed; the seconds stay 60 and the wheel
    // goes back to row 3.
    ASSERT_TRUE(wheel.userSelectRow(8, 0));
    EXPECT_EQ(statusMessage(), SettingsChange::kDefaultText);
    EXPECT_EQ(group.integerForKey("TimerSeconds"), 60);
    EXPECT_EQ(wheel.selectedRowInComponent(0), 3);
    screen->timerCancelButtonPressed();

    auto& menu = platform::MenuController::sharedMenuController();
    ASSERT_TRUE(driver_->tap(screen->weightTextField->id())) << driver_->lastResult().reason;
    ASSERT_TRUE(driver_->apply(platform::Event::of("doubleTap", screen->weightTextField->id())).accepted)
        << driver_->lastResult().reason;
    // Choosing pounds fails the same way: the stored unit and the placeholder stay kilograms.
    ASSERT_TRUE(driver_->tap(menu.buttonForAction("unitLBSelected")->id())) << driver_->lastResult().reason;
    EXPECT_EQ(group.stringForKey("UnitWeight"), std::optional<std::string>("Kg"));
    EXPECT_EQ(screen->weightTextField->placeholder(), "Kg");
    EXPECT_EQ(statusMessage(), SettingsChange::kDefaultText);
}

// The tablet's screen lies in a popover's layer, and so does the menu it brings up.
TEST_F(SetLoggingTest, OnATabletTheUnitMenuOfThePopoverTakesAUnit) {
    auto screen = openOnTablet(3);
    ASSERT_TRUE(screen);
    auto& menu = platform::MenuController::sharedMenuController();
    openUnitMenu(*screen);
    ASSERT_THAT(menu.visibleTitles(), ElementsAre("Kg", "Lb", "st."));
    ASSERT_TRUE(driver_->tap(menu.buttonForAction("unitLBSelected")->id())) << driver_->lastResult().reason;
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_EQ(KVDefaults::group().stringForKey("UnitWeight"), std::optional<std::string>("Lb"));
    EXPECT_EQ(screen->weightTextField->placeholder(), "Lb");

    // A menu left open goes with the popover that brought it.
    openUnitMenu(*screen);
    ASSERT_TRUE(menu.isMenuVisible());
    // Dismissing the popover takes the open menu with it.
    screen->navigationController()->dismissViewController(false);
    settle();
    EXPECT_FALSE(menu.isMenuVisible());
}

// After every save the newest set shows at the bottom of the history, however many the day has.
TEST_F(SetLoggingTest, TheNewestSetLiesInViewAfterEverySave) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        execute("DELETE FROM LOG");
        // On a tablet the screen opens in a popover, on a phone on the navigation stack.
        auto screen = tablet ? openOnTablet(3) : open(3);
        ASSERT_TRUE(screen);
        for (int set = 1; set <= 12; ++set) {
            logSet(*screen, "50", std::to_string(set));
            // Checked after each of 12 saves, more sets than the history shows at once.
            expectLastSetInView(*screen);
        }
    }
}

// Each tap on the history's footer shows one more day and scrolls its first set wholly below the
// day's header, which the history pins at its top (days of more sets than the history shows at
// once, so that the end of the list does not hold the day lower).
TEST_F(SetLoggingTest, TheFooterShowsOneMoreDayWithItsFirstSetBelowItsHeader) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        execute("DELETE FROM LOG");
        for (int day = 1; day <= 5; ++day) {
            for (int set = 1; set <= 15; ++set) {
                // 15 sets on each of 1 to 5 March; the date text is '2024-03-0' followed by the
                // day.
                execute(
                    "INSERT INTO LOG (exercise_name, workout_name, set_nr, weight, reps, date, "
                    "exercise_musclegroup, exercise_id) VALUES ('Dip', 'Push', '" +
                    std::to_string(set) + "', '50', '10', '2024-03-0" + std::to_string(day) +
                    " 10:00:00 +0000', 'Arms', '103')");
            }
        }
        auto screen = tablet ? openOnTablet(3) : open(3);
        ASSERT_TRUE(screen);
        auto& table = *screen->logListTableView;
        for (long day = 2; day <= 4; ++day) {
            SCOPED_TRACE(day);
            // Each tap on the footer adds one day to the sections.
            ASSERT_EQ(table.numberOfSections(), day);
            ASSERT_TRUE(screen->footerView && !screen->footerView->subviews().empty());
            // Scrolled to the bottom, where the footer and its button lie.
            table.userScroll({0, table.contentSize().height});
            ASSERT_TRUE(driver_->tap(screen->footerView->subviews().front()->id()))
                << driver_->lastResult().reason;
            settle();
            table.layoutIfNeeded();
            // The first set of the day just added.
            const auto row = table.rectForRowAtIndexPath({day, 0});
            const auto header = table.headerViewForSection(day);
            ASSERT_TRUE(header);
            EXPECT_LE(header->frame().maxY(), row.minY()) << "the header covers none of the set";
            EXPECT_GE(row.minY(), table.contentOffset().y);
            EXPECT_LE(row.maxY(), table.contentOffset().y + table.bounds().height());
        }
    }
}

// A phone opens the weight field's menu by a long press as well as by a double tap.
TEST_F(SetLoggingTest, AHeldPressOnTheWeightFieldOpensTheUnitMenuAsADoubleTapDoes) {
    // Each gesture opens the menu and then picks a different unit, so both show in the
    // placeholder.
    const std::vector<std::pair<std::string, std::string>> gestures = {{"longPress", "unitLBSelected"},
                                                                       {"doubleTap", "unitKGSelected"}};
    auto screen = open(3);
    auto& menu = platform::MenuController::sharedMenuController();
    for (const auto& [gesture, action] : gestures) {
        SCOPED_TRACE(gesture);
        ASSERT_TRUE(driver_->tap(screen->weightTextField->id())) << driver_->lastResult().reason;
        ASSERT_TRUE(driver_->apply(platform::Event::of(gesture, screen->weightTextField->id())).accepted)
            << driver_->lastResult().reason;
        EXPECT_THAT(menu.visibleTitles(), ElementsAre("Kg", "Lb", "st."));
        ASSERT_TRUE(driver_->tap(menu.buttonForAction(action)->id())) << driver_->lastResult().reason;
        EXPECT_FALSE(menu.isMenuVisible());
        EXPECT_EQ(screen->weightTextField->placeholder(), action == "unitLBSelected" ? "Lb" : "Kg");
    }
}

// The first press held on a weight field that is not being edited starts editing it and opens the
// menu, whether no field or another field was being edited.
TEST_F(SetLoggingTest, TheFirstHeldPressOnAWeightFieldNotBeingEditedOpensTheUnitMenu) {
    auto screen = open(3);
    auto& menu = platform::MenuController::sharedMenuController();
    const std::vector<std::pair<std::string, std::shared_ptr<platform::TextField>>> editedBefore = {
        {"no field", nullptr},
        {"the repetitions", screen->repsTextField},
        {"the notes", screen->notesTextField}};
    for (const auto& [what, field] : editedBefore) {
        SCOPED_TRACE(what);
        // Ends all editing, so each case starts from its own state.
        screen->view()->endEditing(true);
        if (field) {
            ASSERT_TRUE(driver_->tap(field->id())) << driver_->lastResult().reason;
            ASSERT_TRUE(field->isEditing());
        }
        ASSERT_FALSE(screen->weightTextField->isEditing());
        // A held press on the weight field while another field, or none, is being edited.
        ASSERT_TRUE(driver_->apply(platform::Event::of("longPress", screen->weightTextField->id())).accepted)
            << driver_->lastResult().reason;
        EXPECT_TRUE(screen->weightTextField->isEditing());
        EXPECT_THAT(menu.visibleTitles(), ElementsAre("Kg", "Lb", "st."));
    }

    screen->view()->endEditing(true);
    EXPECT_FALSE(menu.isMenuVisible());
    // A held press on the reps field opens no unit menu.
    driver_->apply(platform::Event::of("longPress", screen->repsTextField->id()));
    EXPECT_FALSE(menu.isMenuVisible()) << "a held press on the repetitions offers no unit";
}

TEST_F(SetLoggingTest, AWeightTypedBeforeAUnitChangeInSettingsIsShownConvertedAndSavedAsTyped) {
    struct Case {
        std::string typedUnit;
        std::string typed;
        long settingsSegment;
        std::string shown;
        std::string stored;
    };
    // Settings segments run 0 Kg, 1 Lb, 2 Stone; 40 lb switched to stone shows 2.857, while the
    // row stores 40 lb in kilograms, 18.143695, from the typed value rather than the shown one.
    const std::vector<Case> cases = {
        {"Lb", "40", 2, "2.857", "18.143695"},
        {"Kg", "60", 1, "132.277", "60"},
        {"Stone", "10", 0, "63.503", "63.502950"},
        {"Lb", "40", 1, "40", "18.143695"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typedUnit + " " + c.typed);
        execute("DELETE FROM LOG");
        KVDefaults::group().setString("UnitWeight", c.typedUnit);
        // A bare screen of one Dip row outside any workout, in a tab beside the units settings.
        auto screen = std::make_shared<ExerciseAddLogViewController>();
        screen->exerciseListForWorkout = {"Dip"};
        screen->exerciseMusclegroupArray = {"Arms"};
        screen->dateForDB = KVStyle::currentDateWithOffset();
        auto units = std::make_shared<SettingsUnitsViewController>();
        auto tabs = platform::TabBarController::create();
        tabs->setViewControllers(
            {platform::NavigationController::create(screen), platform::NavigationController::create(units)});
        window_->setRootViewController(tabs);
        settle();
        ASSERT_TRUE(driver_->typeInto(screen->weightTextField->id(), c.typed))
            << driver_->lastResult().reason;
        ASSERT_TRUE(driver_->typeInto(screen->repsTextField->id(), "10")) << driver_->lastResult().reason;

        ASSERT_TRUE(driver_->tapTab(1)) << driver_->lastResult().reason;
        settle();
        // Row 0 of the settings is the weight unit's segmented control.
        auto weightRow = std::static_pointer_cast<PTSegmentedControlCell>(
            units->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(0, 0)));
        ASSERT_TRUE(weightRow->segmentedControl()->userSelect(c.settingsSegment));
        ASSERT_TRUE(driver_->tapTab(0)) << driver_->lastResult().reason;
        settle();
        // The field follows the settings change as soon as its tab is back.
        EXPECT_EQ(screen->weightTextField->text(), c.shown);
        ASSERT_TRUE(driver_->tap(screen->addButton->id())) << driver_->lastResult().reason;
        settle();
        EXPECT_THAT(rows("SELECT weight FROM LOG"), ElementsAre(c.stored));
    }
}

TEST_F(SetLoggingTest, AWeightTypedAfterTheConversionOrBeforeTheScreensOwnMenuIsSavedInTheShownUnit) {
    auto screen = open(3);
    logSet(*screen, "40", "10");
    // The watch changes the unit while the screen shows: the typed number follows at once.
    KVConnectivityService::defaultService().activate();
    platform::WatchSession::defaultSession().peer().setAsleep(false);
    // The session activates in the background; an event awaits only the work it started itself.
    settle();
    // 50 typed in kilograms before the watch changes the unit.
    ASSERT_TRUE(driver_->typeInto(screen->weightTextField->id(), "50")) << driver_->lastResult().reason;
    ASSERT_TRUE(platform::WatchSession::defaultSession().peer().sendUserDefaults(
        {{"UnitWeight", std::string("Lb")}}));
    settle();
    // The typed 50 kg now shows as 110.231 lb.
    EXPECT_EQ(screen->weightTextField->text(), "110.231");
    EXPECT_EQ(screen->weightTextField->placeholder(), "Lb");
    // Typed anew, the number is read in the unit shown.
    ASSERT_TRUE(driver_->typeInto(screen->weightTextField->id(), "110")) << driver_->lastResult().reason;
    // Typed anew as 110, the number is read as pounds and stored as 49.895161 kg.
    ASSERT_TRUE(driver_->tap(screen->addButton->id())) << driver_->lastResult().reason;
    settle();
    // The screen's own menu takes the typed number as it stands, in the unit chosen.
    ASSERT_TRUE(driver_->tap(screen->weightTextField->id())) << driver_->lastResult().reason;
    ASSERT_TRUE(driver_->typeInto(screen->weightTextField->id(), "40")) << driver_->lastResult().reason;
    ASSERT_TRUE(driver_->apply(platform::Event::of("doubleTap", screen->weightTextField->id())).accepted)
        << driver_->lastResult().reason;
    auto& menu = platform::MenuController::sharedMenuController();
    // Stone from the menu keeps the text 40 and takes it as stone, stored as 254.011799 kg.
    ASSERT_TRUE(driver_->tap(menu.buttonForAction("unitSTSelected")->id())) << driver_->lastResult().reason;
    EXPECT_EQ(screen->weightTextField->text(), "40");
    ASSERT_TRUE(driver_->tap(screen->addButton->id())) << driver_->lastResult().reason;
    settle();
    EXPECT_THAT(rows("SELECT weight FROM LOG ORDER BY log_id"), ElementsAre("40", "49.895161", "254.011799"));
}

TEST_F(SetLoggingTest, OpenedWithoutWorkoutNameOrListsTheScreenStoresKelvaroAndReadsNoValue) {
    // No workout name, muscle groups, ids or superset lists: only one exercise and the day.
    auto screen = std::make_shared<ExerciseAddLogViewController>();
    screen->exerciseListForWorkout = {"Dip"};
    screen->dateForDB = KVStyle::currentDateWithOffset();
    showStack({screen}, 2);
    EXPECT_EQ(screen->titleLabel->text(), "");
    logSet(*screen, "", "5");
    // The workout column takes the screen's default name, and the other columns stay empty.
    EXPECT_THAT(rows("SELECT workout_name, exercise_musclegroup, exercise_id, superset FROM LOG"),
                ElementsAre("Kelvaro|||"));
}

TEST_F(SetLoggingTest, WhatIsNoWeightOrCountIsRefusedAndStaysInTheFields) {
    const std::string reps = "Please enter repetitions to save the log";
    const std::string validReps = "Please enter repetitions below 100,000 to save the log";
    const std::string weight = "Please enter a weight below 100,000 to save the log";
    struct Case {
        std::string weight;
        std::string reps;
        std::string refusal;
    };
    // As the cases show, empty reps are asked for first, then reps are checked, then the weight:
    // 1e308 with empty reps asks for reps and with 100000 reps for valid reps.
    const std::vector<Case> cases = {
        {",", "10", weight},
        {".", "10", weight},
        {"60", ".", validReps},
        {"60", ",", validReps},
        {"", ".", validReps},
        {"1e308", "10", weight},
        {"NaN", "10", weight},
        {"12abc", "10", weight},
        {"60", "inf", validReps},
        {"12345678901234567890", "10", weight},
        {"99999999", "10", weight},
        {"100000", "10", weight},
        {"60", "100000", validReps},
        {"1e308", "100000", validReps},
        {"60", "", reps},
        {"1e308", "", reps},
        {"", "8", ""},
        {"0", "12", ""},
        {"60,5", "10", ""},
        {".5", "1", ""},
        {"99999.999", "99999", ""},
    };
    auto screen = open(3);
    for (const auto& c : cases) {
        SCOPED_TRACE("weight \"" + c.weight + "\", reps \"" + c.reps + "\"");
        // The message of the case before has gone.
        platform::Clock::advance(2);
        settle();
        ASSERT_EQ(statusMessage(), "");
        // The row count before the tap.
        const auto before = rows("SELECT COUNT(*) FROM LOG");
        screen->weightTextField->setText(c.weight);
        screen->repsTextField->setText(c.reps);
        ASSERT_TRUE(driver_->tap(screen->addButton->id())) << driver_->lastResult().reason;
        settle();
        EXPECT_EQ(statusMessage(), c.refusal);
        if (c.refusal.empty()) {
            EXPECT_NE(rows("SELECT COUNT(*) FROM LOG"), before);
        } else {
            // Each refusal gives an error haptic, stores nothing and keeps both fields as typed.
            EXPECT_EQ(platform::DeviceOutputs::ofKind("haptic").back().details["type"], "error");
            EXPECT_EQ(rows("SELECT COUNT(*) FROM LOG"), before);
            EXPECT_EQ(screen->weightTextField->text(), c.weight);
            EXPECT_EQ(screen->repsTextField->text(), c.reps);
        }
    }
    // Accepted values are stored as typed apart from the decimal comma: .5 keeps its form and the
    // empty weight stays empty.
    EXPECT_THAT(rows("SELECT weight, reps FROM LOG ORDER BY log_id"),
                ElementsAre("|8", "0|12", "60.5|10", ".5|1", "99999.999|99999"));
    // The workout row keeps the last accepted set.
    EXPECT_THAT(rows("SELECT last_weight, last_reps FROM WORKOUT WHERE workout_exercise_name = 'Dip'"),
                ElementsAre("99999.999|99999"));
}

TEST_F(SetLoggingTest, AKeystrokeTheNumberFilterRefusesOnlyLeavesTheFieldAsItWas) {
    // Each is typed after a 7 as one change to the field.
    const std::vector<std::string> refused = {"1e308", "-5", "5a", "1.2.3", "12.5055"};
    auto typeRefused = [this, &refused](platform::TextField& field) {
        for (const auto& text : refused) {
            SCOPED_TRACE(text);
            platform::Clock::advance(2);
            settle();
            ASSERT_TRUE(driver_->typeInto(field.id(), "7")) << driver_->lastResult().reason;
            // The mark of device outputs before the refused change.
            const auto outputs = platform::DeviceOutputs::lastSequence();
            driver_->typeInto(field.id(), "7" + text);
            settle();
            // The refused change leaves the field at 7, with no message and no device output.
            EXPECT_EQ(field.text(), "7");
            EXPECT_EQ(statusMessage(), "");
            EXPECT_TRUE(platform::DeviceOutputs::since(outputs).empty());
        }
    };
    insertSet("60");
    auto screen = open(3);
    typeRefused(*screen->weightTextField);
    typeRefused(*screen->repsTextField);
    // The editor's fields filter the same way.
    auto editor = openEditor(*screen);
    ASSERT_TRUE(editor);
    typeRefused(*editor->weightTextField);
    typeRefused(*editor->repsTextField);
}

TEST_F(SetLoggingTest, TheEditorRefusesAWeightAtSaveWithAMessageAboutTheWeight) {
    insertSet("60");
    auto screen = open(3);
    auto editor = openEditor(*screen);
    ASSERT_TRUE(editor);
    // Set directly, past the keystroke filter, so the check at save is what refuses it.
    editor->weightTextField->setText("99999999");
    saveEditor(*editor);
    EXPECT_EQ(statusMessage(), "Please enter a weight below 100,000 to save the log");
    EXPECT_EQ(rows("SELECT weight FROM LOG"), std::vector<std::string>{"60"});
    EXPECT_TRUE(platform::FormSheetPresenter::topmostFormSheet()) << "the editor stays open";

    platform::Clock::advance(2);
    settle();
    editor->weightTextField->setText("61");
    editor->repsTextField->setText("");
    saveEditor(*editor);
    EXPECT_EQ(statusMessage(), "Please enter repetitions to save the log");

    platform::Clock::advance(2);
    settle();
    editor->repsTextField->setText("100000");
    saveEditor(*editor);
    EXPECT_EQ(statusMessage(), "Please enter repetitions below 100,000 to save the log");
    // None of the three saves changed the stored row.
    EXPECT_EQ(rows("SELECT weight, reps FROM LOG"), std::vector<std::string>{"60|10"});
}

TEST_F(SetLoggingTest, ACardioDistanceRefusedAtSaveSaysDistance) {
    insertExercise("Run", "Cardio", "Cardio", "104");
    // A bare screen on a cardio exercise, whose weight field takes the distance.
    auto screen = std::make_shared<ExerciseAddLogViewController>();
    screen->exerciseListForWorkout = {"Run"};
    screen->exerciseMusclegroupArray = {"Cardio"};
    screen->dateForDB = KVStyle::currentDateWithOffset();
    showStack({screen}, 2);
    screen->weightTextField->setText("100000");
    screen->repsTextField->setText("30");
    ASSERT_TRUE(driver_->tap(screen->addButton->id())) << driver_->lastResult().reason;
    // The refusal names a distance.
    EXPECT_EQ(statusMessage(), "Please enter a distance below 100,000 to save the log");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM LOG"), std::vector<std::string>{"0"});
}

namespace {

// As far as the watch's statement queue can tell, a save of the phone's waits for a lock until the
// object lets go (at the latest after ten seconds); the queue starts no statement meanwhile.
class PhoneSaveWaiting {
public:
    // The thread marks a phone call, enters the busy handler and then holds until let go or until
    // ten seconds pass; the constructor returns only once the handler has been entered.
    PhoneSaveWaiting() {
        std::promise<void> noted;
        auto waitNoted = noted.get_future();
        // The released future is taken in the init-capture and moved into the thread.
        thread_ = std::thread([&noted, released = released_.get_future()] {
            PhoneWritesFirst::Call call;
            PhoneWritesFirst::busyHandler(reinterpret_cast<void*>(std::intptr_t{60000}), 0);
            noted.set_value();
            released.wait_for(std::chrono::seconds(10));
        });
        waitNoted.wait();
    }
    ~PhoneSaveWaiting() {
        // Lets the thread go if the test has not, then joins it, so the thread never outlives the
        // object.
        letGo();
        thread_.join();
    }
    // Not copyable: the object owns its thread and its promise.
    PhoneSaveWaiting(const PhoneSaveWaiting&) = delete;
    PhoneSaveWaiting& operator=(const PhoneSaveWaiting&) = delete;

    void letGo() {
        // A second set_value on the promise would throw, so only the first call releases.
        if (!letGone_) {
            released_.set_value();
            letGone_ = true;
        }
    }

private:
    std::promise<void> released_;
    bool letGone_ = false;
    std::thread thread_;
};

}  // namespace

// The watch's statements run on a queue of their own. A set saved while a burst of them waits there
// is answered once it is stored; the watch's rows follow, and the screen hears of them by their
// notification.
TEST_F(SetLoggingTest, ASetSavedDuringABurstOfTheWatchsStatementsIsAnsweredWithoutWaitingForThem) {
    auto screen = open(3);
    auto& watch = platform::WatchSession::defaultSession().peer();
    // An empty copy on the watch: each statement fails there at once, and the watch asks for no copy.
    watch.folder();
    // Opening an ofstream on the watch's database path leaves an empty file there.
    std::ofstream(watch.databasePath());
    watch.setAsleep(false);
    // Activated after the watch wakes, then settled so the session's own start has run.
    KVConnectivityService::defaultService().activate();
    settle();
    ASSERT_TRUE(driver_->typeInto(screen->weightTextField->id(), "60")) << driver_->lastResult().reason;
    ASSERT_TRUE(driver_->typeInto(screen->repsTextField->id(), "10")) << driver_->lastResult().reason;
    ASSERT_TRUE(driver_->typeInto(screen->notesTextField->id(), "phone")) << driver_->lastResult().reason;
    // From here the watch's queue starts no statement.
    PhoneSaveWaiting burstHeld;
    constexpr int kWatchSets = 6;
    // Six inserts from the watch, each with its notification, queued behind the held phone save.
    for (int set = 1; set <= kWatchSets; ++set) {
        ASSERT_TRUE(watch.sendQuery(
            "INSERT INTO LOG (exercise_name, workout_name, set_nr, weight, reps, notes, date, "
            "exercise_musclegroup, exercise_id, superset, workout_time, calories) VALUES ('Dip', 'Push', '" +
                std::to_string(set) +
                "', '40', '8', 'watch', '2024-03-05 09:00:00 +0000', 'Arms', '103', 'NO', "
                "'00:00:00', '0')",
            "WKaddLogChanges"));
    }
    const auto watchSets = [this] { return value("SELECT count(*) FROM LOG WHERE notes = 'watch'"); };

    // The phone's set is stored and answered while the watch's six still wait.
    ASSERT_TRUE(driver_->tap(screen->addButton->id())) << driver_->lastResult().reason;
    EXPECT_EQ(value("SELECT count(*) FROM LOG WHERE notes = 'phone'"), "1");
    EXPECT_EQ(watchSets(), "0") << "the answer waited for the watch's statements";

    // Let go, the queue runs the six inserts, and their notification makes the screen list all
    // seven sets.
    burstHeld.letGo();
    settle();
    EXPECT_EQ(watchSets(), std::to_string(kWatchSets));
    ASSERT_EQ(screen->sectionArray.size(), 1u);
    EXPECT_EQ(screen->sectionArray.front()->logArray.size(), std::size_t{kWatchSets + 1});
}
