/*
 * Tests that the workout generator picks a goal and three fitness bands from stored defaults, and
 * writes one header row plus one row per drawn exercise into the WORKOUT table. Header rows are
 * the ones with a null workout_exercise_name, and exercise rows carry a name. Each test sets
 * KVDefaults values before calling prepare(), generate() or executeAlgorithm(), then checks the
 * outcome with SQL on the DatabaseTest database.
 */
#include "generator/TQWorkoutGenerator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/FailingColumnRead.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "platform/foundation/Clock.h"
#include "support/CoreTestSupport.h"

namespace {

class TQWorkoutGeneratorTest : public DatabaseTest {
protected:
    // Stores the three test results in the shared KVDefaults group, so any generator prepared
    // afterwards reads these values.
    static void setResults(std::int64_t pushUps, std::int64_t wallSit, std::int64_t plank) {
        auto& group = KVDefaults::group();
        group.setInteger("kTestPushUp", pushUps);
        group.setInteger("kTestWallSit", wallSit);
        group.setInteger("kTestPlank", plank);
    }
    // Prepares a fresh generator each time, so its keys reflect the defaults stored at that
    // moment.
    static TQWorkoutGenerator prepared() {
        TQWorkoutGenerator generator;
        generator.prepare();
        return generator;
    }
    // Keys come in the order of the Keys literals below: goal, push-up, wall-sit, plank.
    static std::vector<std::optional<std::string>> keysOf(const TQWorkoutGenerator& generator) {
        return {generator.goalKey(), generator.pushUpKey(), generator.wallSitKey(), generator.plankKey()};
    }
    // Counts header rows only, since exercise rows carry an exercise name.
    int workouts() const {
        return std::stoi(value("SELECT count(*) FROM WORKOUT WHERE workout_exercise_name IS NULL"));
    }
};

using Keys = std::vector<std::optional<std::string>>;

TEST_F(TQWorkoutGeneratorTest, WithoutStoredResultsAManOfTwentyWithNoResultsWantsToLoseFat) {
    // With nothing stored, the defaults give the "Fat loss" goal and the beginner band for all
    // three results.
    EXPECT_EQ(keysOf(prepared()), (Keys{"Fat loss", "beginner", "beginner", "beginner"}));

    auto& group = KVDefaults::group();
    group.setString("kUserGoal", "muscle tone");
    group.setString("userGender", "female");
    group.setInteger("userAge", 45);
    setResults(14, 60, 0);
    // For a 45-year-old woman, 14 push-ups and a wall-sit of 60 reach the advanced band, while a
    // plank of 0 stays beginner.
    EXPECT_EQ(keysOf(prepared()), (Keys{"muscle tone", "advanced", "advanced", "beginner"}));

    group.setString("userGender", "male");
    group.setInteger("userAge", 35);
    setResults(12, 0, 0);
    // The same 12 push-ups fall in the intermediate band at 35 but in the beginner band at age 0,
    // which is read as 20.
    EXPECT_EQ(prepared().pushUpKey(), "intermediate");
    group.setInteger("userAge", 0);
    EXPECT_EQ(prepared().pushUpKey(), "beginner") << "an age of 0 counts as 20";
    setResults(-3, 0, 0);
    // A negative result leaves pushUpKey as an empty optional.
    EXPECT_FALSE(prepared().pushUpKey()) << "no band holds a negative result";
}

TEST_F(TQWorkoutGeneratorTest, AGeneratedWorkoutTakesThePlansBlocksUnderItsDatedName) {
    KVDefaults::standard().setInteger("DBversion", 33);
    TQWorkoutGenerator("Fat loss", "beginner", "beginner", "beginner").generate();
    const std::string name = "Workout " + KVStyle::formattedStringFromDate(platform::Clock::now());
    // Exactly one header row exists, placed at order 0 as the first stored workout.
    ASSERT_EQ(workouts(), 1);
    EXPECT_EQ(
        value("SELECT workout_name || '|' || order_nr FROM WORKOUT WHERE workout_exercise_name IS NULL"),
        name + "|0");
    // The "Fat loss" beginner plan: 2 warm-up, 2 full-body, 2 abdominal, 1 arms, 1 back, 1 chest,
    // 1 shoulders and 2 legs exercises, all of skill level 1, 30 seconds of work.
    EXPECT_EQ(value("SELECT count(*) FROM WORKOUT WHERE workout_exercise_name IS NOT NULL"), "12");
    // Every exercise row shares target set number 1.
    EXPECT_EQ(
        value("SELECT group_concat(DISTINCT target_set_nr) FROM WORKOUT WHERE workout_exercise_name IS NOT "
              "NULL"),
        "1");
    // In insertion order, each exercise gets 30 seconds of work; the breaks run 10, 10, then 20.
    EXPECT_THAT(rows("SELECT order_nr || '|' || target_reps_nr || '|' || last_breaktimer FROM WORKOUT WHERE "
                     "workout_exercise_name IS NOT NULL ORDER BY workout_id LIMIT 3"),
                ::testing::ElementsAre("0|30|10", "1|30|10", "2|30|20"));
}

TEST_F(TQWorkoutGeneratorTest, LaterWorkoutsShareTheShortNameAndGetANumber) {
    KVDefaults::standard().setInteger("DBversion", 34);
    TQWorkoutGenerator("HIIT (cardio endurance)", "advanced", "beginner", "intermediate").generate();
    // The same plan is generated twice, so the second workout must take a fresh name and the next
    // place.
    TQWorkoutGenerator("HIIT (cardio endurance)", "advanced", "beginner", "intermediate").generate();
    EXPECT_THAT(
        rows("SELECT workout_name || '|' || order_nr FROM WORKOUT WHERE workout_exercise_name IS NULL ORDER "
             "BY workout_id"),
        ::testing::ElementsAre("Personal Workout|0", "Personal Workout 2|1"));
    // Only the second workout's description is checked, for the text "2 - 3".
    EXPECT_EQ(value("SELECT count(*) FROM WORKOUT WHERE workout_name = 'Personal Workout 2' AND "
                    "workout_description LIKE '%2 - 3%'"),
              "1");
}

// Whether the name is free and the place after the stored workouts come from reads: when one of them
// cannot be read, no workout is stored, rather than one that takes a stored workout's name or the
// first place.
TEST_F(TQWorkoutGeneratorTest, AWorkoutWhoseNameOrPlaceCannotBeReadIsNotStored) {
    KVDefaults::standard().setInteger("DBversion", 34);
    const auto generate = [] {
        return TQWorkoutGenerator("HIIT (cardio endurance)", "advanced", "beginner", "intermediate")
            .generate();
    };
    // A first workout must exist so that the failing attempts have a stored name and place to
    // read.
    ASSERT_TRUE(generate());
    const auto stored = rows("SELECT * FROM WORKOUT ORDER BY workout_id");
    for (const char* column : {"workout_name", "workout_exercise_name"}) {
        SCOPED_TRACE(column);
        // Each column read fails for one loop pass only, and generate() must return false for
        // each.
        const FailingColumnRead failing(databaseFile(), "WORKOUT", column);
        ASSERT_TRUE(failing.isActive());
        EXPECT_FALSE(generate());
    }
    // The table is unchanged, so a refused attempt leaves no partial rows behind.
    EXPECT_EQ(rows("SELECT * FROM WORKOUT ORDER BY workout_id"), stored);
    // Once reads work again, the workout is named " 2" and placed at 1, as if the failed attempts
    // never happened.
    ASSERT_TRUE(generate());
    EXPECT_THAT(
        rows("SELECT workout_name || '|' || order_nr FROM WORKOUT WHERE workout_exercise_name IS NULL ORDER "
             "BY workout_id"),
        ::testing::ElementsAre("Personal Workout|0", "Personal Workout 2|1"));
}

TEST_F(TQWorkoutGeneratorTest, OnlyTheBlocksOfThePlanAreDrawnWithTheirValues) {
    TQRowModelAlgorithm plan;
    // Only the Arms block is filled; its first value caps the count at 2, and the reps 45 and
    // break 15 must appear on every drawn row.
    plan.block(TQRowModelAlgorithm::Arms) = {2, "1-2-3", "45", "15"};
    TQWorkoutGenerator generator;
    generator.executeAlgorithm(plan);
    const auto arms = rows(
        "SELECT exercise_musclegroup || '|' || target_reps_nr || '|' || last_breaktimer FROM "
        "WORKOUT WHERE workout_exercise_name IS NOT NULL");
    ASSERT_FALSE(arms.empty());
    EXPECT_LE(arms.size(), 2u);
    for (const auto& row : arms) {
        EXPECT_EQ(row, "Arms|45|15");
    }

    // The baseline is taken before three calls that must each store nothing.
    const int before = workouts();
    generator.executeAlgorithm(TQRowModelAlgorithm{});
    generator.executeAlgorithm(std::nullopt);
    // "Strength" is a goal without a plan.
    TQWorkoutGenerator("Strength", "beginner", "beginner", "beginner").generate();
    EXPECT_EQ(workouts(), before) << "no block, no plan or an unknown goal stores nothing";
}

}  // namespace
