/*
 * Exercises KVCatalogManager's workout installers against a real database and the recording watch
 * peer. Each installer is called through a member pointer from a table of expected header rows,
 * separators, exercise rows and order_nr ranges. Watch messages are counted as the difference of
 * watchStatements() before and after a call, because the received list grows for the whole test.
 * Later tests cover repeated calls, partial reinstalls, rollback on a refused insert, the order
 * and content of watch messages, quotes in names, renames by id on a language change, unreadable
 * names, and exercise texts that installing must leave as they were.
 */
#include "catalog/KVCatalogManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "catalog/CatalogueTestSupport.h"
#include "core/FailingColumnRead.h"
#include "core/KVEditionCatalogue.h"
#include "core/KVStyle.h"
#include "core/RZCSVParser.h"
#include "platform/foundation/FileLocations.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Installation = void (KVCatalogManager::*)();

// Workout-row statements arrive with this notification and are matched by this prefix. Exercise
// inserts carry an empty notification, so they start with ": " alone.
constexpr const char* kWorkoutChanges = "iOSworkoutChanges: ";

// The distinct order numbers of a list, read as decimals, written as ranges ("0-7,9").
std::string orderRanges(std::vector<std::string> orders) {
    std::vector<int> numbers;
    for (const auto& order : orders) {
        numbers.push_back(std::stoi(order));
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::string ranges;
    for (size_t start = 0; start < numbers.size();) {
        size_t end = start;
        // Extends the run while the next number is exactly one more than the current one.
        while (end + 1 < numbers.size() && numbers[end + 1] == numbers[end] + 1) {
            ++end;
        }
        // A run of one number is written without a "-".
        ranges += (ranges.empty() ? "" : ",") + std::to_string(numbers[start]) +
                  (end > start ? "-" + std::to_string(numbers[end]) : "");
        start = end + 1;
    }
    return ranges;
}

// One row of the installation table. Every count refers to the tables right after the case's own
// DELETE, so only that installer's rows are counted.
struct InstallationCase {
    const char* operation;
    Installation install;
    std::vector<std::string> workoutRows;  // "name|order_nr" of each workout row, in writing order
    // The number of separator rows among the listed workouts.
    int separators;
    // Every non-separator row with an exercise name in the whole WORKOUT table.
    int exerciseRows;
    int inlineExercises;  // 0: the exercises come from the exercise files
    // orderRanges of all rows with an exercise name, separators included.
    const char* orders;
};

class KVCatalogManagerTest : public CatalogueTest {
protected:
    // A shared singleton, so the tests clear the tables themselves instead of relying on a fresh
    // manager.
    static KVCatalogManager& catalogue() { return KVCatalogManager::sharedManager(); }

    // What the watch is sent for a separator row of a built-in workout, with the workout's
    // description as stored.
    std::string separatorStatement(const std::string& workout, const std::string& header,
                                   const std::string& order) const {
        // The description is read from the workout's header row, where workout_exercise_name is
        // NULL. It is passed through KVStyle::normalizeString so the expected statement can equal
        // the sent one character for character.
        const auto description = value("SELECT workout_description FROM WORKOUT WHERE workout_name = '" +
                                       workout + "' AND workout_exercise_name IS NULL");
        return std::string(kWorkoutChanges) +
               "INSERT OR IGNORE INTO WORKOUT ('workout_name', 'workout_exercise_name', 'order_nr', "
               "'is_separator', 'exercise_musclegroup', 'target_set_nr', 'target_reps_nr', 'exercise_id', "
               "'workout_description', 'last_weight', 'last_reps', 'last_note', 'superset', "
               "'last_breaktimer') "
               "VALUES ('" +
               workout + "', '" + header + "', '" + order + "', 'YES', 'musclegroup', '', '', 'id', '" +
               KVStyle::normalizeString(description) + "', '', '', '', 'NO', '90')";
    }

    // Example: {"HST - Preparation|11111", "HST - Cycle 1|11112"} gives "'HST - Preparation', 'HST
    // - Cycle 1'", ready for an SQL IN list.
    std::string namesOf(const InstallationCase& installation) const {
        std::string names;
        for (const auto& row : installation.workoutRows) {
            names += (names.empty() ? "'" : ", '") + row.substr(0, row.find('|')) + "'";
        }
        return names;
    }
};

TEST_F(KVCatalogManagerTest, EveryInstallationWritesItsRowsOnceAndTellsTheWatchItsRows) {
    const std::vector<InstallationCase> cases = {
        {"insertRoutine1", &KVCatalogManager::insertRoutine1, {"Abs Routine|0"}, 0, 7, 7, "1-7"},
        {"insertRoutine2", &KVCatalogManager::insertRoutine2, {"Arms Routine|0"}, 2, 12, 12, "1-14"},
        {"insertWorkout1",
         &KVCatalogManager::insertWorkout1,
         {"4-Day Split at the Gym|0"},
         4,
         25,
         0,
         "0-21,23-29"},
        {"insert3daysplithome",
         &KVCatalogManager::insert3daysplithome,
         {"3-Day Split at Home|0"},
         3,
         22,
         0,
         "0-24"},
        {"insert3daysplit",
         &KVCatalogManager::insert3daysplit,
         {"3-Day Split at the Gym|0"},
         3,
         22,
         0,
         "0-24"},
        {"bellyFat", &KVCatalogManager::bellyFat, {"Belly Fat Burner at Home|0"}, 2, 24, 0, "0-25"},
        {"weightLossGymNEW",
         &KVCatalogManager::weightLossGymNEW,
         {"Fat Burner at the Gym|0"},
         18,
         26,
         0,
         "0-43"},
        {"demoWorkoutNEW",
         &KVCatalogManager::demoWorkoutNEW,
         {"2-Day Split for Women|0"},
         2,
         16,
         0,
         "0-16,18"},
        {"insert4dayssplithome",
         &KVCatalogManager::insert4dayssplithome,
         {"4-Day Split at Home|0"},
         4,
         21,
         21,
         "0-3,6-17,19-21,23-25,27-29"},
        {"insertRoutineChest", &KVCatalogManager::insertRoutineChest, {"Chest Routine|0"}, 0, 6, 6, "1-6"},
        {"insertRoutineBack", &KVCatalogManager::insertRoutineBack, {"Back Routine|0"}, 0, 6, 6, "1-6"},
        {"insertRoutineShoulders",
         &KVCatalogManager::insertRoutineShoulders,
         {"Shoulders Routine|0"},
         0,
         6,
         6,
         "1-6"},
        {"insertRoutineLegs", &KVCatalogManager::insertRoutineLegs, {"Legs Routine|0"}, 0, 5, 5, "1-5"},
        {"insertFatLossWorkout",
         &KVCatalogManager::insertFatLossWorkout,
         {"Fat Loss Circuit|0"},
         0,
         20,
         17,
         "1-20"},
        {"insertHSTworkout",
         &KVCatalogManager::insertHSTworkout,
         {"HST - Preparation|11111", "HST - Cycle 1|11112", "HST - Cycle 2|11113", "HST - Cycle 3|11114"},
         0,
         41,
         11,
         "1-11"},
        {"beachBodyWorkout", &KVCatalogManager::beachBodyWorkout, {"Beach Body|0"}, 12, 20, 20, "0-31"},
        {"ninfaBopGym", &KVCatalogManager::ninfaBopGym, {"Legs, Bum and Tum at the Gym|0"}, 2, 16, 0, "0-17"},
        {"ninfaGreatPosture", &KVCatalogManager::ninfaGreatPosture, {"Great Posture|0"}, 2, 20, 0, "0-21"},
        {"ninfaCoolGirl", &KVCatalogManager::ninfaCoolGirl, {"Strong and Toned|0"}, 2, 20, 0, "0-21"},
        {"ninfaFitWithDumbbels",
         &KVCatalogManager::ninfaFitWithDumbbels,
         {"Fit with Dumbbells|0"},
         2,
         20,
         0,
         "0-21"},
        {"ninfaBackHome", &KVCatalogManager::ninfaBackHome, {"Healthy Back at Home|0"}, 0, 10, 0, "0-9"},
        {"ninfaBackGym", &KVCatalogManager::ninfaBackGym, {"Healthy Back at the Gym|0"}, 0, 10, 0, "0-9"},
        {"ninfaFatBurnerGym",
         &KVCatalogManager::ninfaFatBurnerGym,
         {"Fat Burner at the Gym|0"},
         0,
         13,
         0,
         "0-12"},
        {"ninfaLeanWaist", &KVCatalogManager::ninfaLeanWaist, {"Slim Waist|0"}, 2, 24, 0, "0-25"},
        {"ninfaFatBurnerHome",
         &KVCatalogManager::ninfaFatBurnerHome,
         {"Fat Burner at Home|0"},
         2,
         20,
         0,
         "0-21"},
        {"ninfa3DaySplit", &KVCatalogManager::ninfa3DaySplit, {"3-Day Split for Women|0"}, 3, 24, 0, "0-26"},
    };
    for (const auto& installation : cases) {
        SCOPED_TRACE(installation.operation);
        // Each case starts from empty WORKOUT and EXERCISE tables. The watch list is not reset, so
        // before marks where this case's messages begin.
        execute("DELETE FROM WORKOUT; DELETE FROM EXERCISE");
        const auto before = watchStatements().size();
        (catalogue().*installation.install)();

        const std::string names = namesOf(installation);
        // Header rows are those with no exercise name, read in workout_id order to check the
        // writing order; the HST installer writes four of them.
        EXPECT_THAT(
            rows("SELECT workout_name || '|' || order_nr FROM WORKOUT WHERE workout_exercise_name IS NULL "
                 "ORDER BY workout_id"),
            ElementsAreArray(installation.workoutRows));
        EXPECT_EQ(count("SELECT count(*) FROM WORKOUT WHERE is_separator = 'YES' AND workout_name IN (" +
                        names + ")"),
                  installation.separators);
        const auto exerciseRows =
            "FROM WORKOUT WHERE is_separator = 'NO' AND workout_exercise_name IS NOT NULL";
        EXPECT_EQ(count(std::string("SELECT count(*) ") + exerciseRows), installation.exerciseRows);
        EXPECT_EQ(orderRanges(rows("SELECT order_nr FROM WORKOUT WHERE workout_exercise_name IS NOT NULL")),
                  installation.orders);
        // The left join keeps a row only where no exercise carries its name, so zero means every
        // exercise row is backed by the EXERCISE table.
        EXPECT_EQ(count("SELECT count(*) FROM WORKOUT LEFT JOIN EXERCISE ON workout_exercise_name = name "
                        "WHERE is_separator = 'NO' AND workout_exercise_name IS NOT NULL AND name IS NULL"),
                  0)
            << "every exercise row names a stored exercise";
        // The EXERCISE count is only checked for cases that bring their exercises inline.
        if (installation.inlineExercises > 0) {
            EXPECT_EQ(count("SELECT count(*) FROM EXERCISE"), installation.inlineExercises);
        }

        const auto all = watchStatements();
        const std::vector<std::string> sent(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        const auto forwardedRows = std::count_if(sent.begin(), sent.end(), [](const std::string& statement) {
            return statement.rfind(kWorkoutChanges, 0) == 0;
        });
        // Separators are always sent, but exercise rows only for the inline style. Example:
        // insertRoutine2 gives 2 + 12 = 14 row statements and 12 exercise inserts, while bellyFat
        // gives 2 row statements and no exercise inserts.
        const int rowsForTheWatch =
            installation.separators + (installation.inlineExercises > 0 ? installation.exerciseRows : 0);
        EXPECT_EQ(forwardedRows, rowsForTheWatch);
        // Whatever is not a row statement must be an exercise insert, one for each inline
        // exercise.
        EXPECT_EQ(static_cast<int>(sent.size()) - forwardedRows, installation.inlineExercises);

        // A second call must change neither the WORKOUT table nor the watch list.
        const int written = count("SELECT count(*) FROM WORKOUT");
        const auto sentBefore = watchStatements().size();
        (catalogue().*installation.install)();
        EXPECT_EQ(count("SELECT count(*) FROM WORKOUT"), written) << "a second call writes no WORKOUT row";
        EXPECT_EQ(watchStatements().size(), sentBefore);
    }
}

TEST_F(KVCatalogManagerTest, RowsCarryTheirTargetsUnitsHeadingsAndDescriptions) {
    // Here the treadmill row has an empty description field, while the exercise files' copy of the
    // text stays.
    catalogue().insertRoutine1();
    // A timed machine a workout brings anew has no text; the text of the exercise files stays.
    EXPECT_THAT(
        rows("SELECT * FROM EXERCISE WHERE id = '100065'"),
        ElementsAre("Treadmill|Cardio|Quadriceps Femoris|Gluteus Maximus|Treadmill|Treadmill|video||skill|"
                    "100065"));
    catalogue().weightLossGymNEW();
    catalogue().beachBodyWorkout();
    catalogue().insertHSTworkout();
    catalogue().demoWorkoutNEW();
    const auto row = [this](const std::string& workout, const std::string& order) {
        return rows(
            "SELECT workout_exercise_name, is_separator, exercise_musclegroup, target_set_nr, "
            "target_reps_nr, exercise_id, superset, last_breaktimer FROM WORKOUT WHERE workout_name = '" +
            workout + "' AND order_nr = '" + order + "' AND workout_exercise_name IS NOT NULL");
    };
    // Fields are joined with '|'. A timed exercise has an empty set count, a duration in the reps
    // column and a break timer of 1.
    EXPECT_THAT(row("Abs Routine", "7"), ElementsAre("Treadmill|NO|Cardio||20 Min.|100065|NO|1"));
    EXPECT_THAT(row("Abs Routine", "1"), ElementsAre("Crunch|NO|Abdominals|2|12 reps.|10003|NO|60"));
    // After the later installations, the same exercise row carries the localized TreadmillD text.
    EXPECT_THAT(rows("SELECT * FROM EXERCISE WHERE id = '100065'"),
                ElementsAre("Treadmill|Cardio|Quadriceps Femoris|Gluteus Maximus|Treadmill|Treadmill|video|" +
                            platform::LocalizedCatalogue("TreadmillD") + "|skill|100065"));
    EXPECT_THAT(row("Fat Burner at the Gym", "1"),
                ElementsAre("Exercise Bike|NO|Cardio||5 Min.|100066|NO|90"));
    EXPECT_THAT(row("Fat Burner at the Gym", "3"),
                ElementsAre("Smith Machine Hack Squat|NO|Legs|2|12 reps.|1000236|YES|1"));
    // Separator rows carry the placeholders 'musclegroup' and 'id', superset 'NO' and a break
    // timer of 90. Their heading may be empty or a single space.
    EXPECT_THAT(row("Fat Burner at the Gym", "2"), ElementsAre("Superset 1|YES|musclegroup|||id|NO|90"));
    EXPECT_THAT(row("Fat Burner at the Gym", "5"), ElementsAre("|YES|musclegroup|||id|NO|90"));
    EXPECT_THAT(row("Fat Burner at the Gym", "22"), ElementsAre(">>> Day 2 <<<|YES|musclegroup|||id|NO|90"));
    EXPECT_THAT(row("Beach Body", "16"), ElementsAre("Day 3 - Thursday|YES|musclegroup|||id|NO|90"));
    EXPECT_THAT(row("Beach Body", "11"), ElementsAre(" |YES|musclegroup|||id|NO|90"));
    EXPECT_THAT(row("HST - Preparation", "1"), ElementsAre("Incline Bench Press|NO|Chest|||100033|NO|1"));
    EXPECT_THAT(row("HST - Cycle 2", "1"),
                ElementsAre("Incline Bench Press|NO|Chest|2|10 reps.|100033|NO|60"));
    EXPECT_THAT(row("HST - Cycle 2", "9"), ElementsAre("Crunch|NO|Abdominals|2|20 reps.|10003|NO|60"));

    // The description is stored on 19 rows of that workout: 1 header, 2 separators and 16 exercise
    // rows, as in its installation case.
    const std::string demoDescription =
        "Training days per week: 2\n\nExercises for one side are done for each side.\n\n"
        "Tempo: fast, about 3 seconds per repetition.\n\n"
        "Write down your weights and repetitions so that you can see your progress.\n\n"
        "To lose fat, eat a little less than you burn and plenty of protein.\n\n"
        "Warm up for five to ten minutes before you start.";
    EXPECT_EQ(count("SELECT count(*) FROM WORKOUT WHERE workout_name = '2-Day Split for Women' AND "
                    "workout_description = '" +
                    demoDescription + "'"),
              19);
}

// A single existing row under the name keeps the whole installation out: no workout row, no
// exercise and no watch message.
TEST_F(KVCatalogManagerTest, AnyWorkoutOfTheNameKeepsTheInstallationOut) {
    execute("INSERT INTO WORKOUT (workout_name, order_nr, is_separator) VALUES ('Abs Routine', '3', 'NO')");
    catalogue().insertRoutine1();
    EXPECT_EQ(workoutRows("Abs Routine"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM EXERCISE"), 0);
    EXPECT_TRUE(watchStatements().empty());

    catalogue().ninfaFatBurnerGym();
    const int exercises = count("SELECT count(*) FROM EXERCISE");
    catalogue().weightLossGymNEW();
    // Both installers use the name "Fat Burner at the Gym", so the second adds no workout rows
    // beyond the first's 1 header and 13 exercise rows.
    EXPECT_EQ(workoutRows("Fat Burner at the Gym"), 1 + 13) << "the two share one name";
    // Exercises are still prepared: 19 in all, 5 of them already present, gives 14 new rows.
    EXPECT_EQ(count("SELECT count(*) FROM EXERCISE"), exercises + 14)
        << "the file style still prepares its 19 exercises, 5 of them shared";
}

TEST_F(KVCatalogManagerTest, InstallingAgainWritesOnlyTheWorkoutsThatWereDeleted) {
    // rowsForTheWatch is the 11 exercise inserts plus the exercise rows of each rewritten workout;
    // header rows send nothing.
    struct PartialDelete {
        std::vector<std::string> deleted;
        int rowsForTheWatch;  // exercise inserts and exercise rows of the workouts written again
    };
    const std::vector<std::string> programme = {"HST - Preparation", "HST - Cycle 1", "HST - Cycle 2",
                                                "HST - Cycle 3"};
    // A header row plus that workout's exercise rows; the exercise rows add up to 8 + 11 + 11 + 11
    // = 41.
    const std::map<std::string, int> rowsOf = {{"HST - Preparation", 1 + 8},
                                               {"HST - Cycle 1", 1 + 11},
                                               {"HST - Cycle 2", 1 + 11},
                                               {"HST - Cycle 3", 1 + 11}};
    // Example: deleting "HST - Preparation" rewrites only it and expects 11 + 8 messages. Deleting
    // nothing expects no message at all.
    const std::vector<PartialDelete> cases = {
        {{}, 0},
        {{"HST - Cycle 1"}, 11 + 11},
        {{"HST - Preparation"}, 11 + 8},
        {{"HST - Cycle 2", "HST - Cycle 3"}, 11 + 22},
        {{"HST - Preparation", "HST - Cycle 1", "HST - Cycle 3"}, 11 + 30},
        {programme, 11 + 41},
    };
    for (const auto& partial : cases) {
        SCOPED_TRACE(testing::PrintToString(partial.deleted));
        execute("DELETE FROM WORKOUT; DELETE FROM EXERCISE");
        catalogue().insertHSTworkout();
        for (const auto& name : partial.deleted) {
            execute("DELETE FROM WORKOUT WHERE workout_name = '" + name + "'");
        }
        const auto sentBefore = watchStatements().size();
        catalogue().insertHSTworkout();
        for (const auto& name : programme) {
            EXPECT_EQ(workoutRows(name), rowsOf.at(name)) << name;
        }
        EXPECT_EQ(watchStatements().size() - sentBefore, static_cast<std::size_t>(partial.rowsForTheWatch));
    }
}

TEST_F(KVCatalogManagerTest, AFailureHalfWayLeavesNothingHereOrOnTheWatch) {
    // The trigger refuses the row with exercise_id 100065, the Treadmill row at order 7 of Abs
    // Routine, after earlier rows have gone in.
    execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON WORKOUT WHEN NEW.exercise_id = '100065' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    catalogue().insertRoutine1();
    // Earlier rows were rolled back and nothing was sent, so watch messages go out only after the
    // whole installation is stored.
    EXPECT_EQ(count("SELECT count(*) FROM WORKOUT"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM EXERCISE"), 0);
    EXPECT_TRUE(watchStatements().empty());

    execute("DROP TRIGGER refuse");
    catalogue().insertRoutine1();
    // 8 rows are 1 header and 7 exercise rows; the 14 messages are 7 exercise inserts and 7 row
    // statements.
    EXPECT_EQ(workoutRows("Abs Routine"), 8);
    EXPECT_EQ(watchStatements().size(), 14u);
}

TEST_F(KVCatalogManagerTest, TheWatchHearsOfRowsOnlyAfterTheyAreStoredAndInTheirOrder) {
    catalogue().insertRoutineLegs();
    const auto sent = watchStatements();
    // Legs Routine sends 5 exercise inserts first and then its 5 rows, so sent[5] is the first row
    // statement.
    ASSERT_EQ(sent.size(), 10u);
    EXPECT_EQ(
        sent[0],
        ": INSERT OR REPLACE INTO 'Exercise' ('name', 'musclegroup', 'primary_muscle', 'secondary_muscle', "
        "'icon', 'image', 'video', 'description', 'skill_level', 'id') VALUES ('Leg Extension', 'Legs', "
        "'Quadriceps Femoris', 'Gastrocnemius', 'Leg-Extensions', 'Leg-Extensions', 'video', '" +
            KVStyle::normalizeString(value("SELECT description FROM EXERCISE WHERE id = '100060'")) +
            "', 'skill', '100060')");
    EXPECT_EQ(sent[5].substr(0, std::string(kWorkoutChanges).size()), kWorkoutChanges);
    EXPECT_NE(sent[5].find("'Legs Routine', 'Leg Extension', '1', 'NO', 'Legs', '3', '10 reps.', '100060'"),
              std::string::npos);

    catalogue().demoWorkoutNEW();
    catalogue().bellyFat();
    const auto fileStyle = watchStatements();
    // The 10 earlier messages plus 2 separators for each of the two file-style workouts give 14.
    ASSERT_EQ(fileStyle.size(), 14u) << "a file-style workout sends its separators only";
    EXPECT_THAT(std::vector<std::string>(fileStyle.begin() + 10, fileStyle.end()),
                ElementsAre(separatorStatement("2-Day Split for Women", "Day 1", "0"),
                            separatorStatement("2-Day Split for Women", "Day 2", "9"),
                            separatorStatement("Belly Fat Burner at Home", "Day 1", "0"),
                            separatorStatement("Belly Fat Burner at Home", "Day 2", "13")));
}

TEST_F(KVCatalogManagerTest, ANameWithAQuoteIsStoredAndGuardedIntact) {
    // The string tables are replaced by a file in the test's data directory, which holds only
    // these two keys.
    const auto resources = dataDirectory() / "resources";
    platform::FileLocations::setResourcesDirectory(resources);
    writeFile(resources / "strings" / "en" / "Localizable.json",
              R"({"routine1ExtraName": "Mike's Abs", "crunchesN": "Mike's Crunch"})");
    platform::Bundle::main().reloadStringTables();
    catalogue().insertRoutine1();
    // The second call must recognise the quoted name as installed and write no second copy.
    catalogue().insertRoutine1();
    // workoutRows pastes its argument into SQL, so the quote is doubled here.
    EXPECT_EQ(workoutRows("Mike''s Abs"), 8);
    EXPECT_EQ(value("SELECT name FROM EXERCISE WHERE id = '10003'"), "Mike's Crunch");
    // A key missing from the replaced table is stored as the key itself.
    EXPECT_EQ(value("SELECT description FROM EXERCISE WHERE id = '10005'"), "leg-raiseD");
}

// The German name is a different workout name, so a second copy is installed. The shared exercise
// ids are renamed in EXERCISE, WORKOUT and LOG without adding exercise rows.
TEST_F(KVCatalogManagerTest, ALanguageChangeInstallsASecondCopyAndRenamesTheExercisesById) {
    catalogue().insertRoutine1();
    execute(
        "INSERT INTO LOG (exercise_name, workout_name, exercise_id) VALUES ('Crunch', 'Abs Routine', "
        "'10003')");
    useLanguage("de");
    catalogue().insertRoutine1();

    EXPECT_EQ(workoutRows("Abs Routine"), 8);
    EXPECT_EQ(workoutRows("Bauch-Routine"), 8);
    EXPECT_THAT(rows("SELECT name FROM EXERCISE WHERE id = '10003'"), ElementsAre("Crunches"));
    EXPECT_THAT(rows("SELECT DISTINCT workout_exercise_name FROM WORKOUT WHERE exercise_id = '10003'"),
                ElementsAre("Crunches"));
    EXPECT_EQ(value("SELECT exercise_name FROM LOG"), "Crunches");
    EXPECT_EQ(count("SELECT count(*) FROM EXERCISE"), 7);
}

TEST_F(KVCatalogManagerTest, TheSecondExerciseListLeavesOneRowPerIdAcrossLanguages) {
    catalogue().insertExercisesPart2();
    // One watch message goes out for each of the 202 exercises written.
    EXPECT_EQ(count("SELECT count(*) FROM EXERCISE"), 202);
    EXPECT_EQ(watchStatements().size(), 202u);
    EXPECT_THAT(rows("SELECT name, icon, image FROM EXERCISE WHERE id = '1000125'"),
                ElementsAre("Triceps Dip|Chest-Dips|Chest-Dips"));
    EXPECT_EQ(value("SELECT min(id) FROM EXERCISE WHERE length(id) = 6"), "100071");

    useLanguage("de");
    // Run again in German, the list renames the existing rows by id instead of adding rows, so
    // both the count and the distinct ids stay at 202.
    catalogue().insertExercisesPart2();
    EXPECT_EQ(count("SELECT count(*) FROM EXERCISE"), 202);
    EXPECT_EQ(count("SELECT count(DISTINCT id) FROM EXERCISE"), 202);
    EXPECT_EQ(value("SELECT name FROM EXERCISE WHERE id = '100074'"), "Shrugs am Kabelzug");
}

// Another exercise holding the new name keeps its row; the renamed one keeps its name, and its
// workout rows and sets keep theirs.
TEST_F(KVCatalogManagerTest, ARenameByNumberToANameAnotherExerciseHoldsChangesNothing) {
    // Exercise 10003 is named 'Crunch' and 99999 already holds 'Crunches', with matching workout
    // and log rows.
    execute(
        "INSERT INTO EXERCISE (name, musclegroup, id) VALUES ('Crunch', 'Abdominals', '10003'), "
        "('Crunches', 'Abdominals', '99999');"
        "INSERT INTO WORKOUT (workout_name, workout_exercise_name, exercise_id) VALUES ('W', 'Crunch', "
        "'10003');"
        "INSERT INTO LOG (exercise_name, exercise_id) VALUES ('Crunch', '10003'), ('Crunches', '99999')");
    // openDB and closeDB bracket the direct call. The vector follows the EXERCISE columns with the
    // id last.
    catalogue().openDB();
    catalogue().updateTableExercise("Exercise",
                                    {"Crunches", "Abdominals", "", "", "", "", "", "", "", "10003"});
    catalogue().closeDB();
    EXPECT_THAT(rows("SELECT name, id FROM EXERCISE ORDER BY id"),
                ElementsAre("Crunch|10003", "Crunches|99999"));
    EXPECT_EQ(value("SELECT workout_exercise_name FROM WORKOUT"), "Crunch");
    EXPECT_THAT(rows("SELECT exercise_name, exercise_id FROM LOG ORDER BY log_id"),
                ElementsAre("Crunch|10003", "Crunches|99999"));
}

TEST_F(KVCatalogManagerTest, BuiltInWritesLeaveAUserExerciseOfTheSameNameAlone) {
    // User exercises share built-in names but have the id 'id'; the built-in writes must leave
    // them and send nothing under their names.
    execute(
        "INSERT INTO EXERCISE (name, musclegroup, id) VALUES ('Crunch', 'Mine', 'id'), "
        "('Cable Shrug', 'Mine', 'id'), ('Exercise Bike', 'Mine', 'id')");
    catalogue().insertRoutine1();
    catalogue().bellyFat();
    catalogue().insertExercisesPart2();
    catalogue().beachBodyWorkout();
    EXPECT_THAT(rows("SELECT name, musclegroup, id FROM EXERCISE WHERE id = 'id' ORDER BY name"),
                ElementsAre("Cable Shrug|Mine|id", "Crunch|Mine|id", "Exercise Bike|Mine|id"));
    for (const auto& statement : watchStatements()) {
        EXPECT_EQ(statement.find("'Crunch', 'Abdominals'"), std::string::npos) << statement;
    }
    EXPECT_EQ(workoutRows("Abs Routine"), 8) << "the workout is installed all the same";
}

// Whether a workout is installed already cannot be read (a read fails while writes go through): no
// workout is written a second time beside the one kept, in either style of installation.
TEST_F(KVCatalogManagerTest, NothingIsInstalledWhileTheInstalledNamesCannotBeRead) {
    // Both installation styles are checked, one installer of each.
    for (const auto install : {&KVCatalogManager::insertHSTworkout, &KVCatalogManager::weightLossGymNEW}) {
        execute("DELETE FROM WORKOUT; DELETE FROM EXERCISE");
        (catalogue().*install)();
        const auto stored = rows("SELECT * FROM WORKOUT ORDER BY workout_id");
        ASSERT_FALSE(stored.empty());
        {
            // While this object lives, reads of workout_name fail but writes still succeed; its
            // scope ends before the comparison reads the table.
            const FailingColumnRead failing(databaseFile(), "WORKOUT", "workout_name");
            ASSERT_TRUE(failing.isActive());
            (catalogue().*install)();
        }
        EXPECT_EQ(rows("SELECT * FROM WORKOUT ORDER BY workout_id"), stored);
    }
}

// The exercise files give every built-in exercise its text; the workouts write the timed cardio
// machines without one. Installing a workout leaves every text as it was, here and on the watch,
// in either language.
TEST_F(KVCatalogManagerTest, InstallingAWorkoutKeepsTheTextsOfTheExercisesItWrites) {
    const std::vector<std::pair<const char*, Installation>> installations = {
        {"insertRoutine1", &KVCatalogManager::insertRoutine1},
        {"insertRoutine2", &KVCatalogManager::insertRoutine2},
        {"insert4dayssplithome", &KVCatalogManager::insert4dayssplithome},
        {"insertRoutineChest", &KVCatalogManager::insertRoutineChest},
        {"insertRoutineBack", &KVCatalogManager::insertRoutineBack},
        {"insertRoutineShoulders", &KVCatalogManager::insertRoutineShoulders},
        {"insertRoutineLegs", &KVCatalogManager::insertRoutineLegs},
        {"insertFatLossWorkout", &KVCatalogManager::insertFatLossWorkout},
        {"insertHSTworkout", &KVCatalogManager::insertHSTworkout},
        {"beachBodyWorkout", &KVCatalogManager::beachBodyWorkout},
    };
    // The timed cardio machines and the keys of their description texts.
    const std::vector<std::pair<const char*, const char*>> machines = {
        {"100065", "TreadmillD"}, {"100066", "BikingD"}, {"100070", "EllipticalD"}};
    const auto idOf = [](const std::string& row) { return row.substr(0, row.find('|')); };
    for (const char* language : {"en", "de"}) {
        for (const auto& [operation, install] : installations) {
            SCOPED_TRACE(std::string(operation) + " in " + language);
            execute("DELETE FROM WORKOUT; DELETE FROM EXERCISE");
            useLanguage(language);
            RZCSVParser parser;
            // The whole catalogue is loaded, and the watch is given a copy, so the texts start out
            // the same in both places.
            KVEditionCatalogue::loadWhole(parser, false);
            // The watch holds a copy of the catalogue as loaded.
            KVConnectivityService::defaultService().transferDatabaseIncludingUserDefaults();
            platform::RunLoop::main().runUntilIdle();
            ASSERT_EQ(valueIn(platform::WatchSession::defaultSession().peer().databasePath(),
                              "SELECT count(*) FROM EXERCISE"),
                      value("SELECT count(*) FROM EXERCISE"));
            // After loading, each machine carries its localized text.
            for (const auto& [id, key] : machines) {
                ASSERT_EQ(value(std::string("SELECT description FROM EXERCISE WHERE id = '") + id + "'"),
                          platform::LocalizedCatalogue(key));
            }
            std::map<std::string, std::string> before;
            for (const auto& row : rows("SELECT id, description FROM EXERCISE")) {
                before[idOf(row)] = row;
            }

            (catalogue().*install)();
            platform::RunLoop::main().runUntilIdle();

            // Every exercise of the workout keeps the text it had; one it brought anew has its own.
            const auto written =
                rows("SELECT id, description FROM EXERCISE WHERE id IN (SELECT exercise_id FROM WORKOUT)");
            ASSERT_FALSE(written.empty());
            const auto watchDatabase = platform::WatchSession::defaultSession().peer().databasePath();
            for (const auto& row : written) {
                const auto id = idOf(row);
                const auto kept = before.find(id);
                // For an id absent before, the expected value is the row itself, so only the watch
                // check below applies to it.
                EXPECT_EQ(kept == before.end() ? row : kept->second, row);
                // The watch database must hold the same description for each exercise the workout
                // uses.
                EXPECT_EQ(
                    id + "|" +
                        valueIn(watchDatabase, "SELECT description FROM EXERCISE WHERE id = '" + id + "'"),
                    row);
            }
        }
    }
}

}  // namespace
