/*
 * Checks how cardio workouts in the health store become LOG sets. It covers which activity and
 * indoor flag map to which exercise, the INSERT statement built for one workout, and the
 * delegate's import, which walks new workouts from an anchor kept in the standard defaults. Each
 * workout is saved as if another application wrote it; the delegate's check then runs and the
 * screen settles before the table is read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BodyScreenTest.h"
#include "body/CardioWorkoutImport.h"
#include "core/KVConstants.h"
#include "core/KVDefaults.h"
#include "platform/services/HealthMetadataKeys.h"
#include "platform/services/HealthStore.h"
#include "platform/services/HealthWorkout.h"

using platform::HealthWorkoutActivityType;
using ::testing::ElementsAre;

namespace {

class CardioWorkoutImportTest : public BodyScreenTest {
protected:
    // The workout ends at 1.5e9 seconds and lasts the given seconds. The indoor flag goes into the
    // metadata only when given, so nullopt means a workout with no indoor entry.
    static std::shared_ptr<platform::HealthWorkout> workout(HealthWorkoutActivityType type, double seconds,
                                                            std::optional<bool> indoor, double kilometres = 5,
                                                            double kilocalories = 300) {
        platform::Dictionary metadata;
        if (indoor) {
            metadata[platform::kHealthMetadataKeyIndoorWorkout] = platform::Value(*indoor);
        }
        const platform::Date end{1.5e9};
        return platform::HealthWorkout::workoutWithActivityType(
            type, end.addingSeconds(-seconds), end, seconds,
            platform::HealthQuantity(platform::HealthUnit::kilocalorie(), kilocalories),
            platform::HealthQuantity(platform::HealthUnit::kilometer(), kilometres), metadata);
    }
    static void saveForeign(const std::shared_ptr<platform::HealthWorkout>& object) {
        ASSERT_TRUE(platform::HealthStore::saveObjectFromSource(*object, "org.runner"));
    }
};

TEST_F(CardioWorkoutImportTest, SevenActivitiesImportWhereTheirIndoorStateFits) {
    struct Case {
        HealthWorkoutActivityType type;
        std::optional<bool> indoor;
        const char* exerciseID;
    };
    // Indoor and outdoor running map to different exercises, and a run with no flag counts as
    // outdoor. Cycling with no flag, outdoor rowing, indoor walking, stair climbing with no flag
    // and strength training give no exercise.
    const std::vector<Case> cases = {
        {HealthWorkoutActivityType::Running, true, "100065"},
        {HealthWorkoutActivityType::Running, false, "1000277"},
        {HealthWorkoutActivityType::Running, std::nullopt, "1000277"},
        {HealthWorkoutActivityType::Cycling, true, "100066"},
        {HealthWorkoutActivityType::Cycling, std::nullopt, nullptr},
        {HealthWorkoutActivityType::Rowing, false, nullptr},
        {HealthWorkoutActivityType::Swimming, std::nullopt, "1000279"},
        {HealthWorkoutActivityType::Walking, true, nullptr},
        {HealthWorkoutActivityType::Walking, false, "1000280"},
        {HealthWorkoutActivityType::Elliptical, true, "100070"},
        {HealthWorkoutActivityType::StairClimbing, true, "100067"},
        {HealthWorkoutActivityType::StairClimbing, std::nullopt, nullptr},
        {HealthWorkoutActivityType::TraditionalStrengthTraining, std::nullopt, nullptr},
    };
    for (const auto& test : cases) {
        const auto exercise = CardioWorkoutImport::exerciseForWorkout(*workout(test.type, 600, test.indoor));
        if (test.exerciseID) {
            ASSERT_TRUE(exercise) << static_cast<int>(test.type);
            EXPECT_STREQ(exercise->exerciseID, test.exerciseID);
        } else {
            EXPECT_FALSE(exercise) << static_cast<int>(test.type);
        }
    }
}

TEST_F(CardioWorkoutImportTest, AnOutdoorRunBecomesOneCardioSet) {
    saveForeign(workout(HealthWorkoutActivityType::Running, 3725.9, false));
    saveForeign(workout(HealthWorkoutActivityType::Swimming, 45, std::nullopt, 0, 0));
    delegate_->checkCardioWorkouts();
    settle();
    // 3725.9 seconds show as 01:02:05, and reps hold the whole minutes, 62; the 45-second swim
    // gives 0 reps. The distance goes into weight with two decimals and the kilocalories into
    // calories.
    EXPECT_THAT(rows("SELECT exercise_name, workout_name, set_nr, weight, reps, notes, exercise_musclegroup, "
                     "exercise_id, superset, workout_time, calories FROM LOG ORDER BY log_id"),
                ElementsAre("Running|Cardio|1|5.00|62||Cardio|1000277|NO|01:02:05|300.000000",
                            "Swimming|Cardio|1|0.00|0||Cardio|1000279|NO|00:00:45|0.000000"));
    EXPECT_EQ(queriesHandedToWatch().size(), 2U);
    EXPECT_GT(KVDefaults::standard().integerForKey(CardioWorkoutImport::kAnchorKey), 0);
    const auto anchor = KVDefaults::standard().integerForKey(CardioWorkoutImport::kAnchorKey);

    // An indoor walk maps to no exercise; it adds no row and the anchor is expected to stay where
    // it was.
    saveForeign(workout(HealthWorkoutActivityType::Walking, 600, true));
    delegate_->checkCardioWorkouts();
    settle();
    EXPECT_EQ(value("SELECT COUNT(*) FROM LOG"), "2");
    EXPECT_EQ(KVDefaults::standard().integerForKey(CardioWorkoutImport::kAnchorKey), anchor);
}

// A workout whose row the database refuses stops the import there: the anchor stays before it, and
// the next import brings it and the later ones again.
TEST_F(CardioWorkoutImportTest, TheAnchorStopsBeforeTheFirstRefusedWorkout) {
    saveForeign(workout(HealthWorkoutActivityType::Running, 600, false));
    saveForeign(workout(HealthWorkoutActivityType::Swimming, 600, std::nullopt));
    saveForeign(workout(HealthWorkoutActivityType::Elliptical, 600, std::nullopt));
    // The trigger makes only the swim's insert fail, with a disk-full message.
    execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON LOG WHEN NEW.exercise_id = '1000279' "
        "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    delegate_->checkCardioWorkouts();
    settle();
    // Only the run before the refused swim is in the table, and only its statement goes to the
    // watch.
    EXPECT_THAT(rows("SELECT exercise_id FROM LOG ORDER BY log_id"), ElementsAre("1000277"));
    EXPECT_EQ(queriesHandedToWatch().size(), 1U);

    execute("DROP TRIGGER refuse");
    delegate_->checkCardioWorkouts();
    settle();
    // With the trigger gone, the next import adds the swim and the elliptical without repeating
    // the run.
    EXPECT_THAT(rows("SELECT exercise_id FROM LOG ORDER BY log_id"),
                ElementsAre("1000277", "1000279", "100070"));
}

TEST_F(CardioWorkoutImportTest, TheTorsaEditionImportsBodyValuesButNoWorkouts) {
    // In this edition the body weight still imports, while the run produces no LOG row.
    useEdition(KVConstants::kTorsaBundleID);
    saveForeign(workout(HealthWorkoutActivityType::Running, 600, false));
    saveForeignBodyMass(80, 1.5e9);
    showStack({std::make_shared<platform::ViewController>()}, 0);
    delegate_->importDataFromHealthKit();
    settle();
    EXPECT_EQ(value("SELECT COUNT(*) FROM LOG"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRACKER WHERE weight IS NOT NULL"), "1");
}

TEST_F(CardioWorkoutImportTest, TextsGoIntoTheStatementQuoteDoubled) {
    // The exercise name's apostrophe must come out doubled, as an SQL string literal needs.
    const auto exercise = CardioWorkoutImport::CardioExercise{"Runner's N", "1", "Running"};
    const auto statement =
        CardioWorkoutImport::logStatement(*workout(HealthWorkoutActivityType::Running, 60, false), exercise);
    EXPECT_THAT(statement, testing::StartsWith(
                               "INSERT INTO LOG ('exercise_name', 'workout_name', 'set_nr', 'weight', "
                               "'reps', 'notes', 'date', 'exercise_musclegroup', 'exercise_id', 'superset', "
                               "'workout_time', 'calories') VALUES ('Runner''s N', 'Cardio', '1', '5.00', "
                               "'1', '', '"));
    // The tail holds the muscle group, the exercise ID, superset NO, the 60 seconds as 00:01:00
    // and the 300 kilocalories; the date before it is not pinned.
    EXPECT_THAT(statement, testing::EndsWith(" +0000', 'Cardio', '1', 'NO', '00:01:00', '300.000000')"));
}

}  // namespace
