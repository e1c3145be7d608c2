/*
 * Checks what the app delegate's sample-data routines write into the fixture's database and
 * defaults. The fixture exposes three delegate calls: the demo workout, the screenshot sample
 * data, and the catalogue update. It wraps the update in an open and close of the database.
 * `daysAgo` rebuilds the date strings the routines store, so LOG and TRACKER rows can be matched
 * exactly. Each test reads the tables back through the fixture's row, count and value queries.
 */
#include "catalog/KVSampleData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Kelvaro2AppDelegate.h"
#include "catalog/CatalogueTestSupport.h"
#include "core/KVConstants.h"
#include "core/KVDefaults.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"

namespace {

using ::testing::ElementsAre;

class KVSampleDataTest : public CatalogueTest {
protected:
    void demoWorkout() { delegate_.demoWorkout(); }
    void screenshotSampleData() { delegate_.screenshotSampleData(); }
    // The update runs against an open database, so the wrapper opens it first and closes it
    // afterwards, leaving each test with the database as it was before the call.
    void updateAllExercises() {
        delegate_.openDB();
        delegate_.updateAllExercises();
        delegate_.closeDB();
    }
    // The shifted present moment minus whole days, as LOG and TRACKER store dates.
    static std::string daysAgo(int days) {
        const auto now = platform::Clock::now();
        // The local offset is added to the instant and the result is then formatted in GMT, so the
        // string shows local wall-clock time with a +0000 zone: at 13:00 UTC with an offset of
        // 3600 it reads 14:00:00 +0000.
        const auto today =
            now.addingSeconds(static_cast<double>(platform::TimeZone::local().secondsFromGMT(now)));
        return platform::DateFormatter("yyyy-MM-dd HH:mm:ss Z", platform::TimeZone::gmt())
            .stringFromDate(today.addingSeconds(-86400.0 * days));
    }

    // One delegate per test instance, so each test starts from a freshly built delegate.
    Kelvaro2AppDelegate delegate_;
};

TEST_F(KVSampleDataTest, TheDemoWorkoutIsAddedOnEveryCallWithItsNineExercises) {
    demoWorkout();
    // Two rows carry order 0: the workout's own row, with every other column NULL, and the Monday
    // separator, whose exercise id is the literal 'id'.
    EXPECT_THAT(
        rows(
            "SELECT order_nr, workout_exercise_name, target_set_nr, target_reps_nr, exercise_id FROM WORKOUT "
            "WHERE workout_name = 'Sample Workout' AND order_nr IN ('0', '1', '4') ORDER BY workout_id"),
        ElementsAre("0|NULL|NULL|NULL|NULL", "0|Monday - Chest|4|0|id", "1|Bench Press|4|15 reps.|100025",
                    "4|Wednesday - Shoulders|||id"));
    EXPECT_EQ(count("SELECT count(*) FROM EXERCISE"), 9);
    EXPECT_EQ(value("SELECT secondary_muscle FROM EXERCISE WHERE id = '100060'"), "Gastrocnemius");

    // A second call appends rather than replaces: the workout grows to 26 rows while EXERCISE
    // stays at 9, so the exercises are not inserted twice and nothing is sent to the watch.
    demoWorkout();
    EXPECT_EQ(workoutRows("Sample Workout"), 26);
    EXPECT_EQ(count("SELECT count(*) FROM EXERCISE"), 9);
    EXPECT_TRUE(watchStatements().empty());
}

// Expected values for one language and edition pair; the weights are compared as the strings the
// database returns.
struct ProfileCase {
    const char* language;
    const char* bundleID;
    const char* unitWeight;
    const char* height;
    const char* name;
    int baseWeight;
    const char* benchWeight;
};

TEST_F(KVSampleDataTest, SampleDataFollowsTheFirstLanguageAndTheEdition) {
    const std::vector<ProfileCase> cases = {
        {"en-US", KVConstants::kVeldeBundleID, "Lb", "177.800000", "Max", 90, "104.326"},
        {"en-US", KVConstants::kNinfaVeldeBundleID, "Lb", "170.180000", "Anna", 54, "104.326"},
        {"en-GB", KVConstants::kNinfaOstraBundleID, "Kg", "170", "Anna", 55, "120"},
        {"de", KVConstants::kOstraBundleID, "Kg", "180", "Max", 90, "120"},
    };
    for (const auto& profile : cases) {
        SCOPED_TRACE(std::string(profile.language) + " " + profile.bundleID);
        // EXERCISE is left in place, but the other three tables are emptied so counts and
        // first-row lookups see only this case's data.
        execute("DELETE FROM WORKOUT; DELETE FROM LOG; DELETE FROM TRACKER");
        useEdition(profile.bundleID);
        useLanguage(profile.language);
        demoWorkout();
        // The screenshot data follows the demo workout because the LOG check reads the name of the
        // first WORKOUT row.
        screenshotSampleData();

        // The unit is expected in both the group and the standard defaults.
        EXPECT_EQ(KVDefaults::group().stringForKey("UnitWeight"), profile.unitWeight);
        EXPECT_EQ(KVDefaults::standard().stringForKey("UnitWeight"), profile.unitWeight);
        EXPECT_TRUE(KVDefaults::group().boolForKey("settingCalories"));
        EXPECT_EQ(
            count("SELECT count(*) FROM LOG WHERE workout_name = (SELECT workout_name FROM WORKOUT LIMIT 1)"),
            30);
        EXPECT_EQ(value("SELECT last_weight FROM WORKOUT WHERE exercise_id = '100025'"), profile.benchWeight);
        EXPECT_EQ(value("SELECT last_weight FROM WORKOUT WHERE exercise_id = '100048'"), "");
        // The date must match the stored text exactly, time of day included, so it is built the
        // same way the data is.
        EXPECT_EQ(value("SELECT count(*) FROM LOG WHERE date = '" + daysAgo(2) + "'"), "3");
        // The three weightless TRACKER rows are expected in insertion order: height alone, then
        // the name in the lbm column, then a body fat of 8.
        EXPECT_THAT(
            rows("SELECT height, lbm, body_fat FROM TRACKER WHERE weight IS NULL ORDER BY tracker_id"),
            ElementsAre(std::string(profile.height) + "|NULL|NULL",
                        "NULL|" + std::string(profile.name) + "|NULL", "NULL|NULL|8"));
        const int base = profile.baseWeight;
        EXPECT_THAT(
            rows("SELECT weight, date FROM TRACKER WHERE weight IS NOT NULL ORDER BY date DESC LIMIT 1"),
            ElementsAre(std::to_string(base) + "|" + daysAgo(0)))
            << "the most recent weight is the lowest, dated today";
        // The oldest weight lies 14 days back and is 14 above the newest; for Max at 90 that is
        // 104.
        EXPECT_THAT(rows("SELECT weight, date FROM TRACKER WHERE weight IS NOT NULL ORDER BY date LIMIT 1"),
                    ElementsAre(std::to_string(base + 14) + "|" + daysAgo(14)));
    }
}

// German names are seeded under three catalogue ids and one user id. Running the update twice
// shows a repeat changes nothing further. 100060 and 100065 take their catalogue names and
// muscles, while 1000230 keeps its name and muscle 'b'. WORKOUT and LOG rows follow their own id:
// 'Crunches' becomes 'Crunch' though it has no EXERCISE row, and 'Beinstrecker B' is not merged
// into the renamed 'Beinstrecker'.
TEST_F(KVSampleDataTest, UpdatingAllExercisesRenamesByIdAndNeverHandsOneExercisesSetsToAnother) {
    execute(
        "INSERT INTO EXERCISE (name, primary_muscle, secondary_muscle, description, id) VALUES "
        "('Beinstrecker', 'a', 'b', 'c', '100060'), ('Beinstrecker B', 'a', 'b', 'c', '1000230'), "
        "('Laufband', 'a', 'b', 'c', '100065'), ('Mine', 'a', 'b', 'c', 'id');"
        "INSERT INTO WORKOUT (workout_name, workout_exercise_name, is_separator, exercise_id) VALUES "
        "('W', 'Beinstrecker', 'NO', '100060'), ('W', 'Beinstrecker B', 'NO', '1000230'), "
        "('W', 'Crunches', 'NO', '10003'), ('W', 'Mine', 'NO', 'id'), ('W', 'Tag 1', 'YES', 'id');"
        "INSERT INTO LOG (exercise_name, exercise_id) VALUES ('Beinstrecker B', '1000230'), ('Crunches', "
        "'10003')");
    updateAllExercises();
    updateAllExercises();

    EXPECT_THAT(rows("SELECT id, name, secondary_muscle FROM EXERCISE ORDER BY id"),
                ElementsAre("1000230|Beinstrecker B|b", "100060|Leg Extension|Tibialis Anterior",
                            "100065|Treadmill|Gluteus Maximus", "id|Mine|b"));
    EXPECT_EQ(value("SELECT description FROM EXERCISE WHERE id = '100065'"),
              platform::LocalizedCatalogue("TreadmillD"));
    EXPECT_THAT(rows("SELECT workout_exercise_name FROM WORKOUT ORDER BY workout_id"),
                ElementsAre("Leg Extension", "Beinstrecker B", "Crunch", "Mine", "Tag 1"));
    EXPECT_THAT(rows("SELECT exercise_name FROM LOG ORDER BY log_id"),
                ElementsAre("Beinstrecker B", "Crunch"));
}

// User rows named like catalogue exercises keep their group and id through both routines, and row
// 10003 keeps the name 'Crunches' while a user row holds 'Crunch'.
TEST_F(KVSampleDataTest, DelegateWritesByNameLeaveAUserExerciseAlone) {
    execute(
        "INSERT INTO EXERCISE (name, musclegroup, id) VALUES ('Bench Press', 'Mine', 'id'), ('Crunch', "
        "'Mine', 'id')");
    execute("INSERT INTO EXERCISE (name, musclegroup, id) VALUES ('Crunches', 'Abdominals', '10003')");
    demoWorkout();
    updateAllExercises();
    EXPECT_THAT(rows("SELECT name, musclegroup, id FROM EXERCISE WHERE id IN ('id', '10003') ORDER BY name"),
                ElementsAre("Bench Press|Mine|id", "Crunch|Mine|id", "Crunches|Abdominals|10003"));
}

}  // namespace
