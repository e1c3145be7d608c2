/*
 * Tests the shared KVDatabase against a file that each test seeds with raw SQL. The fixture opens
 * the singleton before each test and closes it afterwards. The tests cover what each runner
 * returns when a query finds nothing or fails, which database file is chosen, and how log,
 * day-key, muscle, workout and exercise queries filter, order, convert and escape their results.
 * The last test sets every checked reader beside a held exclusive lock and a missing table, to
 * show that the checked forms report a failure as nullopt while the plain forms return the same
 * value they give for an empty result.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/HeldWriteLock.h"
#include "core/KVDatabase.h"
#include "core/KVTableSettings.h"
#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "core/TQRowModelExercise.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/UserDefaults.h"
#include "support/CoreTestSupport.h"

using ::testing::ElementsAre;

namespace {

// Opening in SetUp and closing in TearDown gives each test an open default connection on the file
// that DatabaseTest prepared.
class KVDatabaseTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        database().open();
    }
    void TearDown() override {
        database().close();
        DatabaseTest::TearDown();
    }
    static KVDatabase& database() { return KVDatabase::defaultDatabase(); }
    // The settings group belongs to the database singleton, so values set here are the ones its
    // queries read.
    static platform::UserDefaults& group() { return database().defaults(); }

    // Builds the INSERT by concatenation, so callers pass names with quotes already doubled. Every
    // row gets the same reps, exercise id, superset, duration and calories.
    void insertLog(const std::string& exercise, const std::string& workout, const std::string& set,
                   const std::string& date, const std::string& weight = "80",
                   const std::string& group = "Chest") {
        execute(
            "INSERT INTO LOG (exercise_name, workout_name, set_nr, weight, reps, notes, date, "
            "exercise_musclegroup, exercise_id, superset, workout_time, calories) VALUES ('" +
            exercise + "', '" + workout + "', '" + set + "', '" + weight + "', '10', '', '" + date + "', '" +
            group + "', '1', 'NO', '00:01:00', '5')");
    }
    // Takes column 3 of each LogRow, which the tests compare with the set numbers they inserted.
    static std::vector<std::string> setNumbers(const std::vector<KVDatabase::LogRow>& rows) {
        std::vector<std::string> numbers;
        for (const auto& row : rows)
            numbers.push_back(row[3]);
        return numbers;
    }
};

// The expectations show each runner's value for no row, NULL, text where a number is read, and
// broken SQL. runCountQuery returns 7, the n of the last row in that order, not the row count of
// 3.
TEST_F(KVDatabaseTest, RunnersReturnTheirFailureValues) {
    execute(
        "CREATE TABLE numbers (n INTEGER, t TEXT); INSERT INTO numbers VALUES (3, 'YES'), (5, NULL), (7, "
        "'x');");
    EXPECT_EQ(database().runIntegerSingleSelectionQuery("SELECT n FROM numbers WHERE n = 99"),
              KVDatabase::kNotFound);
    EXPECT_EQ(database().runIntegerSingleSelectionQuery("SELECT t FROM numbers WHERE n = 5"), 0);
    EXPECT_FALSE(database().runBoolSingleSelectionQuery("SELECT t FROM numbers WHERE n = 3"));
    EXPECT_TRUE(database().runBoolSingleSelectionQuery("SELECT n FROM numbers WHERE n = 3"));
    EXPECT_EQ(database().runCountQuery("SELECT n FROM numbers ORDER BY n"), 7);
    EXPECT_EQ(database().runCountQuery("SELECT nonsense FROM"), 0);
    EXPECT_FALSE(database().runStringSingleSelectionQuery("SELECT t FROM numbers WHERE n = 5"));
    EXPECT_FALSE(database().runResultQuery("SELECT missing FROM numbers"));
    // One call runs two statements separated by a semicolon, which brings the table to four rows.
    EXPECT_TRUE(
        database().runQuery("INSERT INTO numbers VALUES (9, 'a'); INSERT INTO numbers VALUES (11, 'b')"));
    EXPECT_EQ(value("SELECT count(*) FROM numbers"), "4");
}

// converted() runs while the database is open, and the connection is expected to still be open
// afterwards. A second close() on a closed database is harmless, and open() works again after it.
TEST_F(KVDatabaseTest, NestedOpenKeepsTheOuterConnection) {
    EXPECT_FALSE(KVTableSettings::defaultTable().converted());
    ASSERT_TRUE(database().isOpen());
    EXPECT_EQ(database().countAllLog(), 0);
    database().close();
    EXPECT_FALSE(database().isOpen());
    database().close();
    database().open();
    EXPECT_TRUE(database().isOpen());
}

// The copy in the app group container is preferred while it has content. An empty group file falls
// back to the Documents file, but it is still chosen once the Documents file is gone.
TEST_F(KVDatabaseTest, DatabasePathPrefersTheGroupFile) {
    const auto documentsFile = platform::FileLocations::documents() / "database.sql";
    EXPECT_EQ(KVDatabase::databasePath(), documentsFile);
    const auto groupFile =
        *platform::FileLocations::containerForAppGroup("group.apple.watch") / "database.sql";
    std::filesystem::copy_file(documentsFile, groupFile);
    EXPECT_EQ(KVDatabase::databasePath(), groupFile);
    // An empty file there (a copy cut short) does not hide the Documents file.
    writeFile(groupFile, "");
    EXPECT_EQ(KVDatabase::databasePath(), documentsFile);
    std::filesystem::remove(documentsFile);
    EXPECT_EQ(KVDatabase::databasePath(), groupFile);
}

TEST_F(KVDatabaseTest, LogRowsAreSortedConvertedAndFoundWithQuotes) {
    // Stored names contain apostrophes; the lookups below pass them unescaped, so the query must
    // handle the quote itself.
    insertLog("Farmer''s Walk", "Day''s Plan", "2", "2019-03-04 10:00:00 +0000");
    insertLog("Farmer''s Walk", "Day''s Plan", "1", "2019-03-04 09:00:00 +0000");
    insertLog("Farmer''s Walk", "Other", "3", "2019-03-04 11:00:00 +0000");
    // Set 3 has no duration or calories; the rows are expected to carry "00:00:00" and "0" for
    // them.
    execute("UPDATE LOG SET workout_time = NULL, calories = NULL WHERE set_nr = '3'");
    // With pounds chosen, the stored 80 is returned as 176.369810, the kilogram value times about
    // 2.2046.
    group().setString("UnitWeight", "Lb");

    // Rows come back by set number, 1, 2, 3, although they were inserted as 2, 1, 3. Set 3 from
    // workout "Other" is included with these arguments.
    auto rows = database().logArrayForExerciseName("Farmer's Walk", "Day's Plan", "2019-03-04", false, true);
    ASSERT_TRUE(rows);
    EXPECT_THAT(setNumbers(*rows), ElementsAre("1", "2", "3"));
    EXPECT_EQ((*rows)[0][4], "176.369810");
    EXPECT_EQ((*rows)[2][10], "00:00:00");
    EXPECT_EQ((*rows)[2][11], "0");

    group().setBool("sortLogsSettings", true);
    group().setBool("workoutLastLogsSettings", true);
    // With both settings on and the fourth argument true, only the plan's own sets remain, in
    // descending order, and the short date key "03-04" still matches.
    rows = database().logArrayForExerciseName("Farmer's Walk", "Day's Plan", "03-04", true, true);
    ASSERT_TRUE(rows);
    EXPECT_THAT(setNumbers(*rows), ElementsAre("2", "1"));
    // A day with no logs gives nullopt rather than an empty list.
    EXPECT_FALSE(database().logArrayForExerciseName("Farmer's Walk", "", "2020-01-01", false, true));
}

TEST_F(KVDatabaseTest, DayKeysAreDistinctAndNewestFirst) {
    insertLog("Squat", "A", "1", "2019-03-04 09:00:00 +0000");
    insertLog("Squat", "A", "2", "2019-03-04 10:00:00 +0000");
    insertLog("Squat", "B", "1", "2019-03-06 10:00:00 +0000");
    // Each day appears once, newest first, and with these arguments workout B's day counts as
    // well.
    EXPECT_THAT(*database().dateKeyArrayForExerciseName("Squat", "A", false),
                ElementsAre("2019-03-06", "2019-03-04"));
    group().setBool("workoutLastLogsSettings", true);
    // With the setting on and the last argument true, only workout A's days remain.
    EXPECT_THAT(*database().dateKeyArrayForExerciseName("Squat", "A", true), ElementsAre("2019-03-04"));
    EXPECT_FALSE(database().dateKeyArrayForExerciseName("Deadlift", "A", false));
}

TEST_F(KVDatabaseTest, LogsOfADayAndFromADate) {
    // A 12-hour date with "pm" is still read. It comes back below as 19:05:09.
    insertLog("Squat", "A", "1", "2019-03-04 07:05:09 pm +0000");
    insertLog("Bench", "B", "1", "2019-03-04 10:00:00 +0000");
    insertLog("Bench", "B", "2", "2019-03-02 10:00:00 +0000");

    // An empty workout name matches every workout logged that day; "B" narrows it to one row.
    EXPECT_EQ(
        database().arrayOfLogsByWorkoutNameShortDateKey(std::string(), std::string("2019-03-04"))->size(),
        2u);
    EXPECT_EQ(
        database().arrayOfLogsByWorkoutNameShortDateKey(std::string("B"), std::string("2019-03-04"))->size(),
        1u);
    // A missing date key gives nullopt, not all logs.
    EXPECT_FALSE(database().arrayOfLogsByWorkoutNameShortDateKey(std::string("B"), std::nullopt));

    const auto day = platform::DateFormatter("yyyy-MM-dd").dateFromString("2019-03-03");
    // Unlike the other readers, this one returns an empty vector when nothing matches.
    EXPECT_TRUE(database().arrayOfLogsByWorkoutNameFromDate("None", *day).empty());
    const auto logs = database().arrayOfLogsByWorkoutNameFromDate("A", *day);
    ASSERT_EQ(logs.size(), 1u);
    ASSERT_TRUE(logs[0].date);
    EXPECT_EQ(platform::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(*logs[0].date),
              "2019-03-04 19:05:09");
}

TEST_F(KVDatabaseTest, TrainedMusclesFollowRowOrderOnce) {
    // Order numbers are stored as text, and '10' would sort before '2'. The expected result,
    // Quadriceps before Latissimus, shows a numeric order: Day 1, Squat, Lunge, Row.
    execute(
        "INSERT INTO EXERCISE (name, primary_muscle, secondary_muscle) VALUES ('Squat', 'Quadriceps "
        "Femoris', "
        "'Gluteus Maximus'), ('Lunge', 'Quadriceps Femoris', 'Adductor'), ('Row', 'Latissimus Dorsi', "
        "'Trapezius');"
        "INSERT INTO WORKOUT (workout_name, workout_exercise_name, order_nr) VALUES ('Legs', NULL, '0'), "
        "('Legs', 'Row', '10'), ('Legs', 'Squat', '2'), ('Legs', 'Day 1', '1'), ('Legs', 'Lunge', '3');");
    // Only primary muscles are listed, each once. "Day 1" and the NULL header have no EXERCISE row
    // and add nothing.
    EXPECT_THAT(database().trainedMusclesForWorkoutWithName("Legs"),
                ElementsAre("Quadriceps Femoris", "Latissimus Dorsi"));
    EXPECT_TRUE(database().trainedMusclesForWorkoutWithName("Nothing").empty());
}

TEST_F(KVDatabaseTest, GeneratedWorkoutIsPlacedLast) {
    // Five existing workouts with order numbers 0 to 4; the new one must take 5.
    for (int i = 0; i < 5; ++i) {
        execute("INSERT INTO WORKOUT (workout_name, order_nr) VALUES ('W" + std::to_string(i) + "', '" +
                std::to_string(i) + "')");
    }
    std::vector<TQRowModelExercise> exercises(3);
    for (size_t i = 0; i < exercises.size(); ++i) {
        exercises[i].localizedName = "Push-up " + std::to_string(i);
        exercises[i].musclegroup = "Chest";
        exercises[i].exerciseID = "10001";
        exercises[i].repTime = "30";
    }
    exercises[1].localizedName = "Jumper's Lunge";
    // Names with apostrophes are passed unescaped, both for the workout and for an exercise.
    database().insertWorkoutName("Mike's Plan", "Fat loss", exercises);
    EXPECT_EQ(
        value("SELECT order_nr FROM WORKOUT WHERE workout_name = 'Mike''s Plan' AND workout_exercise_name IS "
              "NULL"),
        "5");
    // Exercise rows are numbered 0, 1, 2 in list order, with one target set, superset NO and an
    // empty break timer.
    EXPECT_THAT(
        rows("SELECT order_nr, workout_exercise_name, target_set_nr, superset, last_breaktimer FROM WORKOUT "
             "WHERE workout_name = 'Mike''s Plan' AND workout_exercise_name IS NOT NULL ORDER BY workout_id"),
        ElementsAre("0|Push-up 0|1|NO|", "1|Jumper's Lunge|1|NO|", "2|Push-up 2|1|NO|"));
}

TEST_F(KVDatabaseTest, ExerciseQueries) {
    // Farmer's Walk has the '(null)' icon marker and a NULL secondary muscle; Squat carries a
    // numeric id.
    execute(
        "INSERT INTO EXERCISE (name, musclegroup, primary_muscle, secondary_muscle, icon, image, id) VALUES "
        "('Farmer''s Walk', 'Arms', 'Trapezius', NULL, '(null)', 'abc', 'id'), "
        "('Squat', 'Legs', 'Quadriceps Femoris', 'Adductor', 'Squat', 'Squat', '100050'), "
        "('Mine', 'Legs', 'Adductor', 'Adductor', 'icon', 'image', 'id')");
    const auto exercise = database().searchExerciseByName("Farmer's Walk");
    ASSERT_TRUE(exercise);
    EXPECT_EQ(exercise->primary_muscle, "Trapezius");
    // A NULL column and the '(null)' marker both come back unset.
    EXPECT_FALSE(exercise->secondary_muscle);
    EXPECT_FALSE(exercise->icon);
    EXPECT_FALSE(database().searchExerciseByName("Nothing"));

    // Two of the three rows are counted.
    EXPECT_EQ(database().countAllExercises(), 2);
    EXPECT_THAT(*database().arrayOfExerciseNameWithNullIcon(), ElementsAre("Farmer's Walk"));
    const auto images = database().arrayOfExerciseImage();
    ASSERT_EQ(images->size(), 1u);
    EXPECT_EQ((*images)[0].image, "abc");

    // An empty name list gives nullopt. A name given twice and a name with no row still yield the
    // one exercise found.
    EXPECT_FALSE(database().arrayOfExercisesFromArrayOfExerciseNames({}));
    EXPECT_EQ(database().arrayOfExercisesFromArrayOfExerciseNames({"Squat", "Squat", "Nothing"})->size(), 1u);
}

// Each checked reader on a query that finds nothing, then on the same query while another
// connection holds the file exclusively, then on a table that does not exist. Each case says
// whether the read found nothing, or nullopt for a failure.
TEST_F(KVDatabaseTest, AFailedReadIsToldApartFromAReadThatFindsNothing) {
    // Both connections wait out a held lock for a short busy timeout, not the program's own.
    SQLiteConnection::setBusyTimeout(HeldWriteLock::kShortBusyTimeoutMilliseconds);
    auto& db = database();
    // Reopened after the static timeout is set, so the default connection is opened with the short
    // wait.
    db.close();
    db.open();
    // A second connection of the test's own, used by the SQLiteStatement helpers that take a raw
    // handle.
    SQLiteConnection own;
    ASSERT_TRUE(own.open(databaseFile()));
    // Maps a checked result to whether the read found nothing, keeping nullopt for a failure. For
    // example, a count of 0 gives true and a failed count gives nullopt.
    auto emptiness = [](const auto& result, auto isEmpty) -> std::optional<bool> {
        return result ? std::optional<bool>(isEmpty(*result)) : std::nullopt;
    };
    using Read = std::function<std::optional<bool>(const std::string& table)>;
    // The log readers take no table name. For any table but LOG they return nullopt, which matches
    // the expectation for the missing table.
    const std::pair<const char*, Read> cases[] = {
        {"count",
         [&](const std::string& table) {
             return emptiness(db.runCountQueryChecked("SELECT count(*) FROM " + table),
                              [](std::int32_t count) { return count == 0; });
         }},
        {"integer",
         [&](const std::string& table) {
             return emptiness(db.runIntegerSingleSelectionQueryChecked("SELECT log_id FROM " + table),
                              [](const auto& id) { return !id; });
         }},
        {"bool",
         [&](const std::string& table) {
             return emptiness(db.runBoolSingleSelectionQueryChecked("SELECT 1 FROM " + table),
                              [](bool flag) { return !flag; });
         }},
        {"text",
         [&](const std::string& table) {
             return emptiness(db.runStringSingleSelectionQueryChecked("SELECT notes FROM " + table),
                              [](const auto& text) { return !text; });
         }},
        {"rows",
         [&](const std::string& table) {
             return emptiness(
                 SQLiteStatement::checkedRows(own.handle(), "SELECT 1 FROM " + table,
                                              [](const SQLiteStatement& row) { return row.intColumn(0); }),
                 [](const auto& rows) { return rows.empty(); });
         }},
        {"first row",
         [&](const std::string& table) {
             return emptiness(SQLiteStatement::checkedFirstRow(
                                  own.handle(), "SELECT 1 FROM " + table,
                                  [](const SQLiteStatement& row) { return row.intColumn(0); }),
                              [](const auto& row) { return !row; });
         }},
        {"logs of a day",
         [&](const std::string& table) {
             return table == "LOG" ? emptiness(db.arrayOfLogsByWorkoutNameShortDateKeyChecked(std::nullopt,
                                                                                              "2026-03-18"),
                                               [](const auto& logs) { return logs.empty(); })
                                   : std::nullopt;
         }},
        {"sets of a day",
         [&](const std::string& table) {
             return table == "LOG" ? emptiness(db.logArrayForExerciseNameChecked("Squat", "A", "2026-03-18",
                                                                                 false, true),
                                               [](const auto& sets) { return sets.empty(); })
                                   : std::nullopt;
         }},
        {"days of sets",
         [&](const std::string& table) {
             return table == "LOG" ? emptiness(db.dateKeyArrayForExerciseNameChecked("Squat", "A", false),
                                               [](const auto& days) { return days.empty(); })
                                   : std::nullopt;
         }},
    };
    for (const auto& [name, emptyWhenRead] : cases) {
        SCOPED_TRACE(name);
        // On the empty LOG table, every reader succeeds and finds nothing.
        EXPECT_EQ(emptyWhenRead("LOG"), true);
        {
            // The lock shuts out readers, so each read waits out the short timeout and must report
            // failure, not emptiness.
            const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
            ASSERT_TRUE(lock.isHeld());
            EXPECT_EQ(emptyWhenRead("LOG"), std::nullopt);
        }
        // A table that does not exist is a failure too, not an empty result.
        EXPECT_EQ(emptyWhenRead("MISSING"), std::nullopt);
    }
    // Under the same lock the plain runner returns 0, which is also its value for an empty table,
    // so a caller of the plain runner cannot tell the two apart.
    const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
    EXPECT_EQ(db.runCountQuery("SELECT count(*) FROM LOG"), 0)
        << "the unchecked form gives its failure value";
}

}  // namespace
