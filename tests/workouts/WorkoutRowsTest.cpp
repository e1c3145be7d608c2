/*
 * Tests the screen that lists one workout's exercises, along with the pure helpers it relies on.
 * The fixture tests write WORKOUT, EXERCISE and LOG rows through WorkoutScreenTest and open the
 * list with showWorkout. They then check the order of the entries, the placeholder values, the
 * superset marks, today's logged exercises and the alert shown for rows without an exercise. The
 * plain TESTs call static members directly: the superset neighbour rule, the rest picker's labels
 * and preselected row, and the workout and break timer formats.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "WorkoutScreenTest.h"
#include "logging/BreakTimerButton.h"
#include "logging/KVWorkoutTimerView.h"
#include "logging/WorkoutTimerButton.h"
#include "platform/foundation/Locale.h"
#include "platform/ui/AlertController.h"
#include "workouts/SupersetCheck.h"

using ::testing::ElementsAre;

namespace {

using Rows = WorkoutScreenTest;

// Picks the four entry columns that the list either fills with placeholders or copies from the
// matching EXERCISE row, so one ElementsAre checks all of them together.
std::vector<std::string> placeholders(const WorkoutRowEntry& entry) {
    return {entry[WorkoutRowEntry::kIcon], entry[WorkoutRowEntry::kExerciseID],
            entry[WorkoutRowEntry::kImage], entry[WorkoutRowEntry::kLastBreaktimer]};
}

// The order values "10", "2" and "2.5" are compared as numbers, giving Day 1 (2), Ghost (2.5),
// Bench (10); a text sort would put "10" first.
TEST_F(Rows, EntriesComeInDecimalOrderWithTheirPlaceholdersAndBrokenRowsWarnOncePerAppearance) {
    insertExercise("Bench", "Chest", "Pectoralis Major", "101", "bench-icon", "bench-image");
    insertExercise("Day 1", "Chest", "Pectoralis Major", "102", "day-icon", "day-image");
    insertWorkout("Push", "1");
    insertRow("Push", {.name = "Bench", .order = "10", .breaktimer = "90"});
    insertRow("Push", {.name = "Day 1", .order = "2", .separator = true});
    // Ghost has no EXERCISE row, so this is the broken entry that raises the alert further down.
    insertRow("Push", {.name = "Ghost", .order = "2.5", .superset = "YES"});
    // Belongs to another workout, so it must not appear among Push's three entries even though
    // Bench is in both.
    insertRow("Other", {.name = "Bench", .order = "0"});

    auto list = showWorkout("Push");
    ASSERT_EQ(list->exercisesForWorkoutArray.size(), 3u);
    const auto& entries = list->exercisesForWorkoutArray;
    EXPECT_THAT(namesIn(*list->tableView), ElementsAre("Day 1", "Ghost", "Bench"));
    // The separator row gets the separator icon but keeps the stored 'id' and 'image' values. Its
    // breaktimer was written as SQL NULL and reads back as "".
    EXPECT_THAT(placeholders(entries[0]), ElementsAre("separator icon", "id", "image", ""));
    EXPECT_THAT(placeholders(entries[1]), ElementsAre("791-warning-1", "id_broken", "image", ""));
    // Bench takes its icon, id and image from its EXERCISE row, and its stored rest of 90 is kept.
    EXPECT_THAT(placeholders(entries[2]), ElementsAre("bench-icon", "101", "bench-image", "90"));
    // The marks follow the display order, so Ghost's stored YES sits in the middle.
    EXPECT_THAT(*list->supersetArray, ElementsAre("NO", "YES", "NO"));

    settle();
    ASSERT_FALSE(window_->presentedControllers().empty());
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(window_->presentedControllers().back());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "System Error detected");
    // Answering the alert's first action dismisses it and clears the list's broken flag.
    EXPECT_TRUE(driver_->alertAction(0));
    settle();
    EXPECT_TRUE(window_->presentedControllers().empty());
    EXPECT_FALSE(list->broken);

    // Reloading the same appearance must not raise the alert a second time, even though Ghost is
    // still broken.
    list->reloadTable();
    settle();
    EXPECT_TRUE(window_->presentedControllers().empty()) << "the warning comes once per appearance";
}

TEST_F(Rows, AWorkoutWithOnlyItsWorkoutRowIsEmptyAndHasNoTimerBar) {
    insertWorkout("Empty", "1");
    auto list = showWorkout("Empty");
    EXPECT_TRUE(list->exercisesForWorkoutArray.empty());
    EXPECT_TRUE(list->supersetArray->empty());
    EXPECT_TRUE(list->todayLogs.empty());
    // A workout holding only its header row shows no timer bar: the view is there, but its height
    // is zero.
    EXPECT_EQ(list->workoutTimerView->frame().height(), 0);
}

TEST_F(Rows, OnlySetsLoggedTodayUnderThisWorkoutFillThePencil) {
    insertExercise("Bench", "Chest");
    insertExercise("Row", "Back");
    insertWorkout("Push", "1");
    insertRow("Push", {.name = "Bench", .order = "0"});
    insertRow("Push", {.name = "Row", .order = "1"});
    // Both log dates are built from the list's own day key, so the test does not depend on when it
    // runs.
    const std::string today = WorkoutExerciseListViewController::todayDayKey();
    execute("INSERT INTO LOG (exercise_name, workout_name, date) VALUES ('Bench', 'Push', '" + today +
            " 23:59:00 +0000')");
    // Row is part of Push, but it was logged today under Pull, so it must not fill the pencil on
    // Push's list.
    execute("INSERT INTO LOG (exercise_name, workout_name, date) VALUES ('Row', 'Pull', '" + today +
            " 08:00:00 +0000')");
    auto list = showWorkout("Push");
    EXPECT_THAT(list->todayLogs, ElementsAre("Bench"));
}

// A YES survives only next to another YES. For example, in YES,NO,YES,YES the first mark has only
// a NO beside it and becomes NO, while the last two keep each other. A list of one lone YES is
// left unchanged.
TEST(WorkoutSupersetRule, KeepsOnlyMarksWithAMarkedNeighbour) {
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
        {{"YES", "YES", "NO", "YES"}, {"YES", "YES", "NO", "NO"}},
        {{"YES", "NO", "YES", "YES"}, {"NO", "NO", "YES", "YES"}},
        {{"NO", "YES", "YES"}, {"NO", "YES", "YES"}},
        {{"YES", "NO", "YES"}, {"NO", "NO", "NO"}},
        {{"YES", "YES"}, {"YES", "YES"}},
        {{"YES"}, {"YES"}},
    };
    for (const auto& [marks, expected] : cases) {
        auto result = marks;
        SupersetCheck::applyRule(result);
        EXPECT_EQ(result, expected) << ::testing::PrintToString(marks);
    }
}

// The examples give 15 seconds per row, counted from row 0 (row 5 is 90 seconds). Only some rows
// add a minutes part, and the decimal separator comes from the current locale.
TEST(WorkoutRestPicker, LabelsAndPreselectedRows) {
    platform::Locale locale = platform::Locale::current();
    EXPECT_EQ(WorkoutExerciseListViewController::restRowLabel(0), "15 Sec.");
    EXPECT_EQ(WorkoutExerciseListViewController::restRowLabel(1), "30 Sec.");
    EXPECT_EQ(WorkoutExerciseListViewController::restRowLabel(3), "60 Sec. - 1 Min.");
    EXPECT_EQ(WorkoutExerciseListViewController::restRowLabel(5),
              "90 Sec. - 1" + locale.decimalSeparator + "5 Min.");
    EXPECT_EQ(WorkoutExerciseListViewController::restRowLabel(4), "75 Sec.");
    EXPECT_EQ(WorkoutExerciseListViewController::restRowLabel(39), "600 Sec. - 10 Min.");
    EXPECT_EQ(WorkoutExerciseListViewController::restRowTitle(19), "300 Sec. - 5 Min.");
    EXPECT_EQ(WorkoutExerciseListViewController::restRowTitle(23), "360 Sec.");

    // Each tuple is (stored seconds, default row, expected row). "100" lands on row 5 like "90".
    // Empty text falls back to the default row, and a default of 55 is capped at 39. "900" is also
    // capped at 39, and "abc" gives row 0.
    const std::vector<std::tuple<std::string, long, long>> preselected = {
        {"90", 7, 5}, {"100", 7, 5}, {"", 7, 7}, {"0", 7, 0}, {"900", 7, 39}, {"", 55, 39}, {"abc", 3, 0}};
    for (const auto& [stored, defaultRow, row] : preselected) {
        EXPECT_EQ(WorkoutExerciseListViewController::preselectedRestRow(stored, defaultRow), row) << stored;
    }
}

TEST(WorkoutTimerTexts, WorkoutAndRestValues) {
    // The workout timer shows hours:minutes:seconds; hours are not limited to two digits, so
    // 360000 seconds gives "100:00:00".
    EXPECT_EQ(WorkoutTimerButton::stringWithTimerValue(0), "00:00:00");
    EXPECT_EQ(WorkoutTimerButton::stringWithTimerValue(3725), "01:02:05");
    EXPECT_EQ(WorkoutTimerButton::stringWithTimerValue(360000), "100:00:00");
    // The break timer shows only minutes and seconds. 3725 seconds is 1 h 2 min 5 s, so the hour
    // is dropped and "02:05" remains.
    EXPECT_EQ(BreakTimerButton::timerStringFromIntegerValue(1), "00:01");
    EXPECT_EQ(BreakTimerButton::timerStringFromIntegerValue(95), "01:35");
    EXPECT_EQ(BreakTimerButton::timerStringFromIntegerValue(3725), "02:05");
}

}  // namespace
