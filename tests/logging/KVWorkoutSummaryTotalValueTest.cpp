/*
 * Checks how KVWorkoutSummaryTotalValue totals the logged sets of one workout, either for a day
 * given as text or for a range of dates. The totals are the counts of exercises and sets,
 * repetitions, volume, time, calories and the muscles worked. The fixture seeds two EXERCISE rows
 * and writes LOG rows straight into the database, so each expected total can be traced back to the
 * inserted figures. Some tests recalculate with the same totals object, which also shows that each
 * calculation starts from nothing.
 */
#include "logging/KVWorkoutSummaryTotalValue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "support/CoreTestSupport.h"

using ::testing::UnorderedElementsAre;

// LOG rows of one training and the EXERCISE rows they name.
class WorkoutTotalsTest : public DatabaseTest {
protected:
    // Only these two exercises exist. Every LOG row the helper writes carries exercise_id 1, yet
    // Run (id 2) still yields its muscle and Gone yields none, so the totals match exercises by
    // name.
    void SetUp() override {
        DatabaseTest::SetUp();
        execute(
            "INSERT INTO EXERCISE (name, musclegroup, primary_muscle, id) VALUES "
            "('Bench', 'Chest', 'Pectoralis Major', '1'), ('Run', 'Cardio', 'Gastrocnemius', '2')");
    }

    // Writes one set, with set_nr 1, exercise_id 1 and superset NO each time. Only the exercise
    // and workout names pass through KVStyle::normalizeString; weight, reps, date, group, time and
    // calories are spliced into the SQL as given, so they must contain no quote. An empty calories
    // argument stores an empty text.
    void log(const std::string& workout, const std::string& exercise, const std::string& group,
             const std::string& weight, const std::string& reps, const std::string& date,
             const std::string& time = "00:00:00", const std::string& calories = "") const {
        execute(
            "INSERT INTO LOG (exercise_name, workout_name, set_nr, weight, reps, notes, date, "
            "exercise_musclegroup, exercise_id, superset, workout_time, calories) VALUES ('" +
            KVStyle::normalizeString(exercise) + "', '" + KVStyle::normalizeString(workout) + "', '1', '" +
            weight + "', '" + reps + "', '', '" + date + "', '" + group + "', '1', 'NO', '" + time + "', '" +
            calories + "')");
    }

    // The optional is dereferenced unchecked, so the text must be one that dateFromLogDateText
    // accepts.
    static platform::Date local(const std::string& text) { return *KVDatabase::dateFromLogDateText(text); }
};

// Worked totals: reps 10 + 8 = 18 and volume 60 × 10 + 62.5 × 8 = 1100 leave the cardio row out,
// while time 90 + 120 + 2280 = 2490 s and calories 8 + 10 + 300 = 318 include it.
TEST_F(WorkoutTotalsTest, CardioCountsAsExerciseSetTimeAndCaloriesButAddsNoRepsOrVolume) {
    KVDefaults::group().setBool("settingCalories", true);
    log("Push", "Bench", "Chest", "60", "10", "2024-03-05 10:00:00 +0000", "00:01:30", "8");
    log("Push", "Bench", "Chest", "62.5", "8", "2024-03-05 10:02:00 +0000", "00:02:00", "10");
    log("Push", "Run", "Cardio", "5", "30", "2024-03-05 10:40:00 +0000", "00:38:00", "300");
    KVWorkoutSummaryTotalValue totals;
    totals.calculateWithWorkoutName("Push", "2024-03-05");
    EXPECT_EQ(totals.exersicesValue, 2);
    EXPECT_EQ(totals.setsValue, 3);
    EXPECT_EQ(totals.repsValue, 18);
    EXPECT_EQ(totals.volumeValue, 1100);
    EXPECT_EQ(totals.timeValue, 90 + 120 + 38 * 60);
    EXPECT_EQ(totals.caloriesValue, 318);
    EXPECT_THAT(totals.arrayOfFrontMuscles, UnorderedElementsAre("Pectoralis Major", "Gastrocnemius"));
    EXPECT_EQ(totals.arrayOfBackMuscles, totals.arrayOfFrontMuscles);

    // With the setting off, the same rows give no calories, so the setting is read at calculation
    // time.
    KVDefaults::group().setBool("settingCalories", false);
    totals.calculateWithWorkoutName("Push", "2024-03-05");
    EXPECT_EQ(totals.caloriesValue, 0);
}

TEST_F(WorkoutTotalsTest, RangeIncludesBothEndsAndFindsAQuotedWorkoutName) {
    const std::string workout = "Joe's day";
    log(workout, "Bench", "Chest", "60", "10", "2024-03-05 10:00:00 +0000");
    log(workout, "Bench", "Chest", "60", "10", "2024-03-05 10:30:00 +0000");
    log(workout, "Bench", "Chest", "60", "10", "2024-03-05 10:30:01 +0000");
    log("Other", "Bench", "Chest", "60", "10", "2024-03-05 10:10:00 +0000");
    KVWorkoutSummaryTotalValue totals;
    // Both ends count: the 10:00:00 and 10:30:00 sets are in, while 10:30:01 and the Other
    // workout's set are out. The logs come back oldest first.
    totals.calculateWithWorkoutName(workout, local("2024-03-05 10:00:00 +0000"),
                                    local("2024-03-05 10:30:00 +0000"));
    EXPECT_EQ(totals.setsValue, 2);
    ASSERT_EQ(totals.arrayOfLogs.size(), 2u);
    EXPECT_LT(*totals.arrayOfLogs[0].date, *totals.arrayOfLogs[1].date);

    // Reusing the object with a name that matches nothing must empty every total and list rather
    // than keep the earlier ones.
    totals.calculateWithWorkoutName("Nothing", local("2024-03-05 10:00:00 +0000"),
                                    local("2024-03-05 11:00:00 +0000"));
    EXPECT_EQ(totals.setsValue, 0);
    EXPECT_TRUE(totals.arrayOfLogs.empty());
    EXPECT_TRUE(totals.arrayOfExercises.empty());
}

TEST_F(WorkoutTotalsTest, ASetSavedInTheSecondTheTrainingStartedIsCounted) {
    // LOG dates keep whole seconds; the training's start keeps the fraction it was started at.
    log("Push", "Bench", "Chest", "60", "10", "2024-03-05 09:59:59 +0000");
    log("Push", "Bench", "Chest", "60", "10", "2024-03-05 10:00:00 +0000");
    log("Push", "Bench", "Chest", "62.5", "8", "2024-03-05 10:02:00 +0000");
    const platform::Date start = local("2024-03-05 10:00:00 +0000");
    // Each pair maps the start's fraction of a second to the sets expected. Any start within the
    // 10:00:00 second (0 up to 0.999) still takes that set, giving 2, while a start at 10:00:01
    // leaves only the 10:02:00 set. The 09:59:59 set never counts, and the end 0.5 s past 10:02:00
    // keeps the last set in.
    const std::vector<std::pair<double, long>> setsByStartFraction = {{0, 2}, {0.25, 2}, {0.999, 2}, {1, 1}};
    for (const auto& [fraction, sets] : setsByStartFraction) {
        KVWorkoutSummaryTotalValue totals;
        totals.calculateWithWorkoutName("Push", start.addingSeconds(fraction),
                                        local("2024-03-05 10:02:00 +0000").addingSeconds(0.5));
        EXPECT_EQ(totals.setsValue, sets) << "started " << fraction << " s after 10:00:00";
    }
}

TEST_F(WorkoutTotalsTest, NamesDifferingInCaseAreTwoExercisesAndAMissingExerciseAddsNoMuscle) {
    log("", "Bench", "Chest", "60", "10", "2024-03-05 10:00:00 +0000");
    log("", "bench", "Chest", "60", "10", "2024-03-05 10:01:00 +0000");
    log("Legs", "Gone", "Legs", "60", "10", "2024-03-05 10:02:00 +0000");
    KVWorkoutSummaryTotalValue totals;
    // An empty workout name takes every row of the day.
    totals.calculateWithWorkoutName("", "2024-03-05");
    // Bench, bench and Gone make 3, so exercises are counted by their exact names. Gone has no
    // EXERCISE row, so Pectoralis Major is the only muscle found.
    EXPECT_EQ(totals.exersicesValue, 3);
    EXPECT_THAT(totals.arrayOfFrontMuscles, UnorderedElementsAre("Pectoralis Major"));

    // Gone still counts as an exercise of Legs, but with no EXERCISE row it enters neither
    // arrayOfExercises nor the muscle lists.
    totals.calculateWithWorkoutName("Legs", "2024-03-05");
    EXPECT_EQ(totals.exersicesValue, 1);
    EXPECT_TRUE(totals.arrayOfExercises.empty());
    EXPECT_TRUE(totals.arrayOfFrontMuscles.empty());
}

TEST_F(WorkoutTotalsTest, TimeTextsOfOtherLengthsCountNothing) {
    // Only eight-character HH:MM:SS texts count: 01:02:05 is 3600 + 120 + 5 = 3725 s, while a
    // three-digit hour, a minutes-and-seconds text or an empty text gives 0.
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"00:01:30", 90}, {"01:02:05", 3725}, {"100:00:00", 0}, {"1:30", 0}, {"", 0}};
    for (const auto& [text, seconds] : cases) {
        EXPECT_EQ(KVWorkoutSummaryTotalValue::exerciseTimeFromFormattedString(text), seconds) << text;
    }
    // The leading number is read past a space and the unit after it is ignored; a text with no
    // number gives 0.
    EXPECT_EQ(KVWorkoutSummaryTotalValue::numberFromText(std::string(" -2.5kg")), -2.5);
    EXPECT_EQ(KVWorkoutSummaryTotalValue::numberFromText(std::string("abc")), 0);
}
