/*
 * Checks KVExerciseRename::byNumber, which renames the exercise with a given id and carries the
 * new name to WORKOUT rows and LOG sets with that id. Each case starts from the same fixture and
 * compares all three tables afterwards. The rename is refused when another exercise already holds
 * the name, and it reports failure when the database will not take the write. A number with no
 * exercise still renames its workout rows and sets.
 */
#include "core/KVExerciseRename.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/HeldWriteLock.h"
#include "core/KVExerciseRow.h"
#include "core/SQLiteConnection.h"
#include "support/CoreTestSupport.h"

using ::testing::ElementsAreArray;

namespace {

using Outcome = KVExerciseRename::Outcome;

// Press (10001) with a workout row and a set; the person's "Drücken" and the built-in "Rudern"
// (10002), each with a set; a set of a number that no exercise has.
constexpr const char* kFixture =
    "INSERT INTO EXERCISE (name, primary_muscle, description, id) VALUES ('Press', 'Deltoid', 'Up.', "
    "'10001'), ('Drücken', 'Mine', 'Mine.', 'id'), ('Rudern', 'Latissimus', 'Zug.', '10002');"
    "INSERT INTO WORKOUT (workout_name, workout_exercise_name, exercise_id) VALUES ('A', 'Press', '10001');"
    "INSERT INTO LOG (exercise_name, exercise_id) VALUES ('Press', '10001'), ('Drücken', 'id'), "
    "('Rudern', '10002'), ('Alt', '10009')";

class KVExerciseRenameTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        execute(kFixture);
        connection_.open(databaseFile());
    }
    void TearDown() override {
        connection_.close();
        DatabaseTest::TearDown();
    }

    // Every field but the name and the id is fixed. The expectations show the third field landing
    // in primary_muscle and the eighth in description.
    Outcome rename(const std::string& name, const std::string& id) {
        return KVExerciseRename::byNumber(
            connection_.handle(), {name, "Shoulders", "Deltoideus", "Trapezius", "icon", "image", "video",
                                   "Nicht durchstrecken.", "skill", id});
    }
    std::vector<std::string> exercises() const {
        return rows("SELECT id, name, primary_muscle, description FROM EXERCISE ORDER BY id");
    }
    std::vector<std::string> sets() const {
        return rows("SELECT exercise_id, exercise_name FROM LOG ORDER BY log_id");
    }

    SQLiteConnection connection_;
};

TEST_F(KVExerciseRenameTest, TheWorkoutRowsAndSetsFollowOnlyARenameTheDatabaseTook) {
    const struct {
        const char* name;
        const char* id;
        Outcome outcome;
        std::vector<std::string> exercises;
        const char* workoutRow;
        std::vector<std::string> sets;
    } cases[] = {
        {"Drücken's",
         "10001",
         Outcome::done,
         {"10001|Drücken's|Deltoideus|Nicht durchstrecken.", "10002|Rudern|Latissimus|Zug.",
          "id|Drücken|Mine|Mine."},
         "Drücken's",
         {"10001|Drücken's", "id|Drücken", "10002|Rudern", "10009|Alt"}},
        // The person's exercise holds the name.
        {"Drücken",
         "10001",
         Outcome::refusedForName,
         {"10001|Press|Deltoid|Up.", "10002|Rudern|Latissimus|Zug.", "id|Drücken|Mine|Mine."},
         "Press",
         {"10001|Press", "id|Drücken", "10002|Rudern", "10009|Alt"}},
        // Another built-in holds it: its row stays.
        {"Rudern",
         "10001",
         Outcome::refusedForName,
         {"10001|Press|Deltoid|Up.", "10002|Rudern|Latissimus|Zug.", "id|Drücken|Mine|Mine."},
         "Press",
         {"10001|Press", "id|Drücken", "10002|Rudern", "10009|Alt"}},
        // No exercise has the number: its workout rows and sets take the name all the same.
        {"Presse",
         "10009",
         Outcome::done,
         {"10001|Press|Deltoid|Up.", "10002|Rudern|Latissimus|Zug.", "id|Drücken|Mine|Mine."},
         "Press",
         {"10001|Press", "id|Drücken", "10002|Rudern", "10009|Presse"}},
    };
    // Each case resets the tables to the fixture, because a rename that is taken changes them for
    // the next case.
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string(entry.name) + " for " + entry.id);
        // The same connection that renames also sees these rows, since the fixture opened it on
        // the same file.
        execute("DELETE FROM EXERCISE; DELETE FROM WORKOUT; DELETE FROM LOG;");
        execute(kFixture);
        EXPECT_EQ(rename(entry.name, entry.id), entry.outcome);
        EXPECT_THAT(exercises(), ElementsAreArray(entry.exercises));
        // The one WORKOUT row belongs to id 10001, so it changes only when that rename is done.
        EXPECT_EQ(value("SELECT workout_exercise_name FROM WORKOUT"), entry.workoutRow);
        EXPECT_THAT(sets(), ElementsAreArray(entry.sets));
    }
}

TEST_F(KVExerciseRenameTest, AWriteTheDatabaseRefusesIsAFailure) {
    // A write lock is held for the test; the connection is reopened while it is held.
    HeldWriteLock lock(databaseFile());
    ASSERT_TRUE(lock.isHeld());
    connection_.close();
    connection_.open(databaseFile());
    EXPECT_EQ(rename("Presse", "10001"), Outcome::failed);
    // The failed rename leaves the stored name as it was.
    EXPECT_EQ(value("SELECT name FROM EXERCISE WHERE id = '10001'"), "Press");
}

}  // namespace
