/*
 * Checks the generator's SQLite database and the query helpers of TQDatabase. The first two tests
 * read the file through a read-only connection: the level bands of the three fitness tests must
 * cover every result for every age and gender, each mix of levels must have a plan for each goal,
 * and the exercise table must match the two CSV exercise lists. The remaining tests cover how
 * skill-level text becomes SQL, how the random draw picks rows, how a plan row is read by column
 * position, how quotes in keys stay literal, and how open and close calls nest.
 */
#include "generator/TQDatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "generator/GeneratorTestSupport.h"
#include "generator/TQWorkoutGenerator.h"
#include "support/TestEnvironment.h"

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// One level band: results from minimum to maximum, both inclusive, map to level.
struct Band {
    std::string level;
    long long minimum;
    long long maximum;
};

// Builds exercises that carry only a name, which is all the draw tests compare.
TQDatabase::Exercises exercisesNamed(std::initializer_list<const char*> names) {
    TQDatabase::Exercises exercises;
    for (const char* name : names) {
        TQRowModelExercise exercise;
        exercise.originalName = name;
        exercises.push_back(exercise);
    }
    return exercises;
}

// Names of a drawn list: empty for nullopt, "?" for an exercise without a name.
std::vector<std::string> namesOf(const std::optional<TQDatabase::Exercises>& exercises) {
    std::vector<std::string> names;
    for (const auto& exercise : exercises.value_or(TQDatabase::Exercises{})) {
        names.push_back(exercise.originalName.value_or("?"));
    }
    return names;
}

class TQDatabaseTest : public FreshInstallation {
protected:
    // One shared database object; tests that call its finders open and close it around them.
    static TQDatabase& database() { return TQDatabase::defaultDatabase(); }

    // The bands of one test for a gender and an age, by their first result.
    std::vector<Band> bands(const SQLiteConnection& file, const std::string& table, const std::string& gender,
                            int age) const {
        // Takes the rows whose age range covers age, sorted by minimumReps so the caller can check
        // that each band follows the one before. Values are pasted into the SQL text, and callers
        // pass only fixed names.
        SQLiteStatement statement(file.handle(), "SELECT level, minimumReps, maximumReps FROM " + table +
                                                     " WHERE gender = '" + gender + "' AND minimumAge <= " +
                                                     std::to_string(age) + " AND maximumAge >= " +
                                                     std::to_string(age) + " ORDER BY minimumReps");
        std::vector<Band> found;
        while (statement.stepRow()) {
            // Both limits go through stoll, so each of those cells must hold an integer.
            found.push_back({statement.textOrEmpty(0), std::stoll(statement.textOrEmpty(1)),
                             std::stoll(statement.textOrEmpty(2))});
        }
        return found;
    }
};

TEST_F(TQDatabaseTest, EveryGenderAgeAndResultHasOneLevelAndEveryCombinationOfLevelsAPlanForEachGoal) {
    SQLiteConnection file;
    ASSERT_TRUE(file.open(*database().databasePath(), SQLITE_OPEN_READONLY));
    std::map<std::string, std::set<std::string>> levelsOf;
    for (const char* table : {"testpushups", "testwallsit", "testplank"}) {
        for (const char* gender : {"male", "female"}) {
            // Every age from 0 to 200 is checked, for both genders, in each test table.
            for (int age = 0; age <= 200; ++age) {
                long long next = 0;
                for (const auto& band : bands(file, table, gender, age)) {
                    // Bands must tile the results with no gap or overlap: the first starts at 0
                    // and each later one starts one past the previous maximum. For example, bands
                    // 0-14, 15-25 and 26-2147483647 pass.
                    ASSERT_EQ(band.minimum, next) << table << " " << gender << " " << age;
                    ASSERT_GE(band.maximum, band.minimum);
                    levelsOf[table].insert(band.level);
                    next = band.maximum + 1;
                }
                // The last band must end at 2147483647, the largest 32-bit signed int, so that
                // next becomes 2147483648; an age with no rows leaves next at 0 and fails here.
                ASSERT_EQ(next, 2147483648LL) << table << " " << gender << " " << age;
            }
        }
    }
    database().open();
    for (const char* goal : {"Fat loss", "HIIT (cardio endurance)", "muscle tone"}) {
        // Every combination of the levels seen in the three tables must have a plan for each of
        // the three goals.
        for (const auto& pushUp : levelsOf["testpushups"]) {
            for (const auto& wallSit : levelsOf["testwallsit"]) {
                for (const auto& plank : levelsOf["testplank"]) {
                    EXPECT_TRUE(database().findAlgorithmForWorkoutGenerator(
                        TQWorkoutGenerator(goal, pushUp, wallSit, plank)))
                        << goal << "/" << pushUp << "/" << wallSit << "/" << plank;
                }
            }
        }
    }
    database().close();
    // Checks that the level sets are not empty; an empty set would make the loops above check
    // nothing.
    EXPECT_THAT(levelsOf["testpushups"], ::testing::Contains("beginner"));
}

TEST_F(TQDatabaseTest, EveryExerciseIsATorsaExerciseAndEveryBlockCanDrawOne) {
    SQLiteConnection file;
    ASSERT_TRUE(file.open(*database().databasePath(), SQLITE_OPEN_READONLY));
    SQLiteStatement exercises(file.handle(), "SELECT name, id FROM exercise");
    std::map<std::string, std::string> idOfName;
    while (exercises.stepRow()) {
        // A name seen twice keeps its last id.
        idOfName[exercises.textOrEmpty(0)] = exercises.textOrEmpty(1);
    }
    std::map<std::string, std::string> torsa;
    for (const char* file : {"ExercisesTorsa.csv", "ExercisesTorsaOld.csv"}) {
        for (const auto& row : csvRows(file)) {
            // Column 0 is the name and column 9 the id; a row in the second file overwrites a row
            // of the same name from the first.
            torsa[row.at(0)] = row.at(9);
        }
    }
    // The table must hold exactly the names in the two files, each with the id of its row.
    EXPECT_EQ(idOfName, torsa);

    database().open();
    // Each drawing method must find at least one exercise for a count of 1 at each level it is
    // called with.
    EXPECT_TRUE(database().arrayOfWormupExercisesWithSkillLevel("1", 1));
    for (const char* level : {"1", "2", "3"}) {
        EXPECT_TRUE(database().arrayOfFullBodyExercisesWithSkillLevel(level, 1)) << level;
        for (const char* group : {"Abdominals", "Chest", "Legs"}) {
            EXPECT_TRUE(database().arrayOfExercisesWithMusclegroup(group, level, 1)) << group << " " << level;
        }
    }
    database().close();
}

TEST_F(TQDatabaseTest, ASkillLevelTextAcceptsEachOfItsParts) {
    EXPECT_EQ(TQDatabase::skillLevelCondition(std::nullopt), "");
    EXPECT_EQ(TQDatabase::skillLevelCondition("2"), "skill_level ='2'");
    // A range such as "1-3" yields only its two ends, not 2; a quote is doubled so that it stays
    // inside the SQL text.
    EXPECT_EQ(TQDatabase::skillLevelCondition("1-3"), "skill_level ='1' OR skill_level ='3'");
    EXPECT_EQ(TQDatabase::skillLevelCondition("1'"), "skill_level ='1'''");

    database().open();
    const auto exercises = database().arrayOfExercisesWithMusclegroup("Abdominals", "1-3", 0);
    ASSERT_TRUE(exercises);
    // Because of that range rule, a "1-3" draw holds no level-2 exercise.
    for (const auto& exercise : *exercises) {
        EXPECT_NE(exercise.skill_level, "2") << *exercise.originalName;
    }
    // With no skill level the muscle-group draw returns nothing.
    EXPECT_FALSE(database().arrayOfExercisesWithMusclegroup("Abdominals", std::nullopt, 1));
    database().close();
}

TEST_F(TQDatabaseTest, TheDrawTakesDifferentRowsInDrawOrderOrTheWholeListWhenItIsTooShort) {
    const auto list = exercisesNamed({"a", "b", "c"});
    {
        ScriptedRandom random({5, 2, 8, 4});
        // 5 % 3 = 2, then 2 again (skipped), then 8 % 3 = 2 (skipped), then 4 % 3 = 1.
        EXPECT_THAT(namesOf(TQDatabase::arrayOfExercises(list, 2)), ElementsAre("c", "b"));
    }
    // A count above the list size, or a count of 0, returns the whole list in its own order.
    EXPECT_THAT(namesOf(TQDatabase::arrayOfExercises(list, 4)), ElementsAre("a", "b", "c"));
    EXPECT_THAT(namesOf(TQDatabase::arrayOfExercises(list, 0)), ElementsAre("a", "b", "c"));
    // No list in, no list out.
    EXPECT_FALSE(TQDatabase::arrayOfExercises(std::nullopt, 2));
    // A count equal to the size returns all three, in no fixed order.
    EXPECT_THAT(namesOf(TQDatabase::arrayOfExercises(list, 3)), UnorderedElementsAre("a", "b", "c"));

    const auto ten = exercisesNamed({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
    // After the scripted source is gone, two draws from ten must still differ.
    const auto two = namesOf(TQDatabase::arrayOfExercises(ten, 2));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NE(two[0], two[1]);
}

TEST_F(TQDatabaseTest, APlanRowIsReadByPosition) {
    // Two rows of the same keys: the first is the plan. Counts, skill texts and work values of a
    // NULL cell stay unset; work and rest values are read as their leading integer.
    std::string columns = "'first', 'Fat loss', 'beginner', 'advanced', 'beginner'";
    const char* blockValues[] = {"NULL, NULL, NULL, NULL", "2, '1-2', '45', '30 s'", "0, '1', 'abc', '10'",
                                 "1, '3', ' 20x', '-5'"};
    // Block values cycle through the four groups by block index modulo 4, so each block gets one
    // of the four patterns.
    for (int block = 0; block < TQRowModelAlgorithm::BlockCount; ++block) {
        columns += std::string(", ") + blockValues[block % 4];
    }
    database().open();
    // UNION ALL yields two identical rows; only the first is read, and its uuid is 'first'.
    const auto plan = database().searchAlgorithmWithQuery("SELECT " + columns + " UNION ALL SELECT " + columns);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->uuid, "first");
    // The fourth column is the wall-sit level, 'advanced'; the other level columns hold
    // 'beginner'.
    EXPECT_EQ(plan->wallSit, "advanced");
    const auto& warmup = plan->block(TQRowModelAlgorithm::Warmup);
    EXPECT_EQ(warmup.count, 0);
    EXPECT_FALSE(warmup.skillLevel);
    EXPECT_FALSE(warmup.repTime);
    const auto& fullBody = plan->block(TQRowModelAlgorithm::FullBody);
    EXPECT_EQ(fullBody.count, 2);
    EXPECT_EQ(fullBody.skillLevel, "1-2");
    // '30 s' becomes "30": reading stops at the first non-digit.
    EXPECT_EQ(fullBody.repTime, "45");
    EXPECT_EQ(fullBody.restTime, "30");
    // 'abc' has no leading digits and yields "0"; ' 20x' yields "20", and '-5' keeps its sign.
    EXPECT_EQ(plan->block(TQRowModelAlgorithm::Abs).repTime, "0");
    EXPECT_EQ(plan->block(TQRowModelAlgorithm::Arms).repTime, "20");
    EXPECT_EQ(plan->block(TQRowModelAlgorithm::Arms).restTime, "-5");
    EXPECT_EQ(plan->block(TQRowModelAlgorithm::Legs).restTime, "-5");
    // An empty query and a query that returns no rows both give no plan.
    EXPECT_FALSE(database().searchAlgorithmWithQuery(""));
    EXPECT_FALSE(database().searchAlgorithmWithQuery("SELECT * FROM algorithm WHERE 0"));
    database().close();
}

TEST_F(TQDatabaseTest, AQuoteInAKeyStaysInsideItsText) {
    database().open();
    // The goal with quotes is matched as literal text, so it finds no plan instead of matching
    // every row.
    EXPECT_FALSE(database().findAlgorithmForWorkoutGenerator(
        TQWorkoutGenerator("x' OR '1'='1", "beginner", "beginner", "beginner")));
    // A default-built generator has no keys to match.
    EXPECT_FALSE(database().findAlgorithmForWorkoutGenerator(TQWorkoutGenerator()));
    database().close();
    // This runs after close: selectSkillLevelFromTable does not need the database opened first, as
    // the next test also shows.
    EXPECT_FALSE(database().selectSkillLevelFromTable("testpushups", "x' OR '1'='1", 20, 20));
}

TEST_F(TQDatabaseTest, TheLevelIsTheBandOfGenderAgeAndResult) {
    auto& db = database();
    // The arguments are table, gender, age and result: 20 push-ups for a 20-year-old man fall in
    // the intermediate band, 14 in beginner and 30 in advanced.
    EXPECT_EQ(db.selectSkillLevelFromTable("testpushups", "male", 20, 20), "intermediate");
    EXPECT_EQ(db.selectSkillLevelFromTable("testpushups", "male", 20, 14), "beginner");
    EXPECT_EQ(db.selectSkillLevelFromTable("testpushups", "male", 20, 30), "advanced");
    EXPECT_EQ(db.selectSkillLevelFromTable("testpushups", "female", 45, 14), "advanced");
    EXPECT_EQ(db.selectSkillLevelFromTable("testplank", "male", 60, 0), "beginner");
    // A negative result lies below every band's minimum of 0 and finds no level; an unknown gender
    // has no bands at all.
    EXPECT_FALSE(db.selectSkillLevelFromTable("testpushups", "male", 20, -1));
    EXPECT_FALSE(db.selectSkillLevelFromTable("testpushups", "other", 20, 20));
    // The lookups leave the database closed, so they open and close it themselves.
    EXPECT_FALSE(db.isOpen());
}

TEST_F(TQDatabaseTest, NestedOpensKeepTheConnectionUntilTheOuterClose) {
    auto& db = database();
    // Opens nest: two opens need two closes before the connection goes.
    db.open();
    db.open();
    db.close();
    EXPECT_TRUE(db.isOpen());
    // A lookup made inside an open leaves the connection open when it returns.
    EXPECT_TRUE(db.selectSkillLevelFromTable("testwallsit", "male", 20, 10));
    EXPECT_TRUE(db.isOpen());
    db.close();
    EXPECT_FALSE(db.isOpen());
    // A close with nothing open changes nothing, and a later open still works.
    db.close();
    db.open();
    EXPECT_TRUE(db.isOpen());
    db.close();
    EXPECT_FALSE(db.isOpen());
}

}  // namespace
