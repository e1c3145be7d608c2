#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/KVDatabaseImporter.h"
#include "app/LaunchedApplication.h"
#include "core/KVDatabase.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/FileLocations.h"
#include "platform/services/WatchPeer.h"
#include "platform/services/WatchSession.h"
#include "support/CoreTestSupport.h"

namespace {

using ::testing::ElementsAre;

std::string encoded(const std::string& bytes) {
    return platform::Base64::encodeURLSafe(platform::Data(bytes.begin(), bytes.end()), true);
}

// The bytes of a database made by running the statements on a new file.
std::string databaseMadeBy(const std::string& statements) {
    const auto file = platform::FileLocations::dataDirectory() / "handed-over.sql";
    sqlite3* handle = nullptr;
    sqlite3_open(file.c_str(), &handle);
    char* error = nullptr;
    sqlite3_exec(handle, statements.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(error, nullptr) << error;
    sqlite3_free(error);
    sqlite3_close(handle);
    std::string bytes = bytesOf(file);
    std::filesystem::remove(file);
    return bytes;
}

// A file of an older version of the program: the first columns only, no TRACKER.
std::string olderDatabase() {
    return databaseMadeBy(
        "CREATE TABLE 'EXERCISE' ('name' TEXT PRIMARY KEY, 'musclegroup' TEXT, 'primary_muscle' TEXT, "
        "'secondary_muscle' TEXT, 'icon' TEXT, 'image' TEXT, 'video' TEXT, 'description' TEXT, 'skill_level' "
        "TEXT);"
        "CREATE TABLE 'WORKOUT' ('workout_id' INTEGER PRIMARY KEY, 'workout_name' TEXT , "
        "'workout_exercise_name' "
        "TEXT, 'order_nr' TEXT, 'is_separator' TEXT);"
        "CREATE TABLE 'LOG' ('log_id' INTEGER PRIMARY KEY,'exercise_name' TEXT, 'workout_name' TEXT, "
        "'set_nr' "
        "TEXT, 'weight' TEXT, 'reps' TEXT, 'notes' TEXT, 'date' TEXT);"
        "INSERT INTO WORKOUT (workout_name, order_nr) VALUES ('Handed over', '0');"
        "INSERT INTO LOG (exercise_name, workout_name, set_nr, weight, reps, notes, date) VALUES ('Bench "
        "Press', "
        "'Handed over', '1', '80', '5', 'heavy', '2016-03-01 10:00:00 +0000');");
}

class DatabaseImportTest : public LaunchedApplication {
protected:
    void SetUp() override {
        LaunchedApplication::SetUp();
        platform::WatchSession::defaultSession().reset();
        launch();
        execute("INSERT INTO LOG (exercise_name, calories) VALUES ('Kept', '12')");
        original_ = bytesOf(KVDatabase::databasePath());
    }

    bool importURL(const std::string& url) {
        const bool answer = openURL(url);
        shownMessage_.clear();
        for (const char* message :
             {"Data successfully imported.", "An error occurred during export. Please try again."}) {
            if (driver_->shows(message)) {
                shownMessage_ = message;
            }
        }
        return answer;
    }

    // Files beside the database named after it, other than the database and its backup.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry :
             std::filesystem::directory_iterator(KVDatabase::databasePath().parent_path())) {
            const auto name = entry.path().filename().string();
            if (name.rfind("database.sql", 0) == 0 && name != "database.sql" &&
                name != "database.sql.backup") {
                names.push_back(name);
            }
        }
        return names;
    }

    std::string original_;
    std::string shownMessage_;
};

TEST_F(DatabaseImportTest, AValidDatabaseReplacesTheOldOneWhichIsKeptAsBackup) {
    const std::string handedOver = olderDatabase();

    EXPECT_TRUE(importURL("kelvarovelde://localhost/importDatabase?" + encoded(handedOver)));

    EXPECT_EQ(shownMessage_, "Data successfully imported.");
    EXPECT_EQ(bytesOf(KVDatabaseImporter::backupPath()), original_);
    EXPECT_THAT(leftovers(), ElementsAre());
    EXPECT_THAT(rows("SELECT workout_name FROM WORKOUT WHERE workout_exercise_name IS NULL"),
                ElementsAre("Handed over"));
    EXPECT_THAT(rows("SELECT exercise_name, notes, superset, calories, exercise_id FROM LOG"),
                ElementsAre("Bench Press|heavy|NO|0|id"));
    EXPECT_THAT(columnsOf("LOG"), ElementsAre("log_id", "exercise_name", "workout_name", "set_nr", "weight",
                                              "reps", "notes", "date", "exercise_musclegroup", "exercise_id",
                                              "superset", "workout_time", "calories"));
    EXPECT_THAT(columnsOf("WORKOUT"),
                ElementsAre("workout_id", "workout_name", "workout_exercise_name", "order_nr", "is_separator",
                            "exercise_musclegroup", "target_set_nr", "target_reps_nr", "exercise_id",
                            "workout_description", "last_weight", "last_reps", "last_note", "superset",
                            "last_breaktimer"));
    EXPECT_EQ(columnsOf("TRACKER").size(), 17u);
    EXPECT_EQ(value("SELECT count(*) FROM EXERCISE WHERE id IN ('100071', '1000300')"), "2");
    EXPECT_THAT(rows("SELECT value FROM SETTINGS WHERE flag = 'converted'"), ElementsAre("1"));
}

TEST_F(DatabaseImportTest, ADatabaseInWriteAheadModeIsTakenOverWithoutLeftovers) {
    const std::string handedOver = databaseMadeBy(
        "PRAGMA journal_mode=WAL; CREATE TABLE EXERCISE (name TEXT PRIMARY KEY); CREATE TABLE WORKOUT "
        "(workout_id INTEGER PRIMARY KEY, workout_name TEXT); CREATE TABLE LOG (log_id INTEGER PRIMARY KEY, "
        "exercise_name TEXT); INSERT INTO LOG (exercise_name) VALUES ('Deadlift')");
    EXPECT_TRUE(importURL("kelvarovelde://localhost/importDatabase?" + encoded(handedOver)));
    EXPECT_EQ(shownMessage_, "Data successfully imported.");
    EXPECT_THAT(rows("SELECT exercise_name FROM LOG"), ElementsAre("Deadlift"));
    EXPECT_EQ(value("PRAGMA journal_mode"), "delete");
    EXPECT_THAT(leftovers(), ElementsAre());
}

TEST_F(DatabaseImportTest, TheWatchReceivesTheImportedDatabase) {
    auto& watch = platform::WatchSession::defaultSession().peer();
    const int before = watch.state().databasesReceived;
    importURL("kelvarovelde://localhost/importDatabase?" + encoded(olderDatabase()));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(watch.state().databasesReceived, before + 1);
    EXPECT_EQ(bytesOf(watch.databasePath()), bytesOf(KVDatabase::databasePath()));
}

TEST_F(DatabaseImportTest, ARejectedFileLeavesTheDatabaseByteForByte) {
    const std::string valid = olderDatabase();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"no query", "kelvarovelde://localhost/importDatabase"},
        {"empty query", "kelvarovelde://localhost/importDatabase?"},
        {"not base64", "kelvarovelde://localhost/importDatabase?not*base64!"},
        {"garbage bytes", "kelvarovelde://localhost/importDatabase?" + encoded(std::string(5000, '\x7f'))},
        {"text file", "kelvarovelde://localhost/importDatabase?" + encoded("name;musclegroup\nSquat;Legs\n")},
        {"truncated database",
         "kelvarovelde://localhost/importDatabase?" + encoded(valid.substr(0, valid.size() / 2))},
        {"damaged database", "kelvarovelde://localhost/importDatabase?" +
                                 encoded(valid.substr(0, 100) + std::string(valid.size() - 100, 'x'))},
        {"database without LOG",
         "kelvarovelde://localhost/importDatabase?" +
             encoded(databaseMadeBy("CREATE TABLE EXERCISE (name TEXT); CREATE TABLE WORKOUT (workout_id "
                                    "INTEGER); CREATE TABLE TRACKER (tracker_id INTEGER)"))},
    };
    for (const auto& [name, url] : cases) {
        EXPECT_TRUE(importURL(url)) << name;
        EXPECT_EQ(shownMessage_, "An error occurred during export. Please try again.") << name;
        EXPECT_EQ(bytesOf(KVDatabase::databasePath()), original_) << name;
        EXPECT_FALSE(std::filesystem::exists(KVDatabaseImporter::backupPath())) << name;
        EXPECT_THAT(leftovers(), ElementsAre()) << name;
        platform::Clock::advance(2.0);
        platform::RunLoop::main().runUntilIdle();
    }
    EXPECT_THAT(rows("SELECT exercise_name FROM LOG"), ElementsAre("Kept"));
}

TEST_F(DatabaseImportTest, AHostThatNamesACommandRunsOnlyTheImport) {
    EXPECT_TRUE(importURL("kelvarovelde://changetabsecond/importDatabase?" + encoded(olderDatabase())));
    EXPECT_EQ(shownMessage_, "Data successfully imported.");
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().integerForKey("kWhichTab"), 0);
}

TEST_F(DatabaseImportTest, AnImportOfTheCurrentLayoutKeepsEveryValue) {
    execute("UPDATE LOG SET superset='YES', workout_time='00:10:00'");
    const std::string current = bytesOf(KVDatabase::databasePath());
    const auto before = rows("SELECT * FROM LOG");

    EXPECT_TRUE(importURL("kelvarovelde://localhost/importDatabase?" + encoded(current)));

    EXPECT_EQ(shownMessage_, "Data successfully imported.");
    EXPECT_EQ(rows("SELECT * FROM LOG"), before);
}

// The three shared tables with a row each, then the given statements.
std::string sharedTablesAnd(const std::string& statements) {
    return databaseMadeBy(
        "CREATE TABLE EXERCISE (name TEXT PRIMARY KEY, musclegroup TEXT, description TEXT, id TEXT);"
        "CREATE TABLE WORKOUT (workout_id INTEGER PRIMARY KEY, workout_name TEXT, workout_exercise_name "
        "TEXT);"
        "CREATE TABLE LOG (log_id INTEGER PRIMARY KEY, exercise_name TEXT, workout_name TEXT);"
        "INSERT INTO EXERCISE VALUES ('Squat', 'Legs', 'Deep', 'id');"
        "INSERT INTO LOG (exercise_name) VALUES ('Squat');" +
        statements);
}

std::string nestedViews(int depth) {
    std::string statements = "CREATE VIEW v0 AS SELECT 1 AS x;";
    for (int level = 1; level < depth; ++level) {
        statements +=
            "CREATE VIEW v" + std::to_string(level) + " AS SELECT x FROM v" + std::to_string(level - 1) + ";";
    }
    return statements;
}

TEST_F(DatabaseImportTest, FilesWithObjectsOfTheirOwnAreRefusedAndChangeNothing) {
    const std::vector<std::pair<std::string, std::string>> hostile = {
        {"trigger deleting every log",
         "CREATE TRIGGER wipe AFTER INSERT ON EXERCISE BEGIN DELETE FROM LOG; UPDATE EXERCISE SET "
         "description='gone'; END;"},
        {"trigger blocking new exercises",
         "CREATE TRIGGER block BEFORE INSERT ON EXERCISE BEGIN SELECT RAISE(ABORT, 'no'); END;"},
        {"view named like a table", "CREATE VIEW TRACKER AS SELECT * FROM LOG;"},
        {"virtual table", "CREATE VIRTUAL TABLE TRACKER USING fts4(date);"},
        {"300 nested views", nestedViews(300)},
        {"table of its own", "CREATE TABLE secrets (x TEXT);"},
        {"unknown column", "CREATE TABLE TRACKER (tracker_id INTEGER PRIMARY KEY, password TEXT);"},
        {"generated column",
         "CREATE TABLE TRACKER (tracker_id INTEGER PRIMARY KEY, date TEXT, weight TEXT GENERATED ALWAYS AS "
         "(upper(date)));"},
        {"sequence table", "CREATE TABLE SETTINGS (id INTEGER PRIMARY KEY AUTOINCREMENT, flag TEXT);"},
    };
    int refused = 0;
    for (const auto& [name, statements] : hostile) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(
            importURL("kelvarovelde://localhost/importDatabase?" + encoded(sharedTablesAnd(statements))));
        const bool unchanged = bytesOf(KVDatabase::databasePath()) == original_;
        EXPECT_EQ(shownMessage_, "An error occurred during export. Please try again.");
        EXPECT_TRUE(unchanged);
        refused += shownMessage_ == "An error occurred during export. Please try again." && unchanged ? 1 : 0;
        EXPECT_THAT(leftovers(), ElementsAre());
        platform::Clock::advance(2.0);
        platform::RunLoop::main().runUntilIdle();
    }
    EXPECT_EQ(refused, static_cast<int>(hostile.size()));
    const auto wrongColumns = databaseMadeBy(
        "CREATE TABLE EXERCISE (name TEXT, password TEXT); CREATE TABLE WORKOUT (workout_id "
        "INTEGER); CREATE TABLE LOG (log_id INTEGER);");
    importURL("kelvarovelde://localhost/importDatabase?" + encoded(wrongColumns));
    EXPECT_EQ(bytesOf(KVDatabase::databasePath()), original_);
}

// Constraints and indexes of the handed-over file stay behind: only its rows are taken.
TEST_F(DatabaseImportTest, TheRowsAreTakenIntoTheProgramsOwnTables) {
    const auto constrained = sharedTablesAnd(
        "CREATE UNIQUE INDEX one_per_group ON EXERCISE (musclegroup);"
        "CREATE TABLE TRACKER (tracker_id INTEGER PRIMARY KEY, date TEXT CHECK (length(date) < 3));");
    EXPECT_TRUE(importURL("kelvarovelde://localhost/importDatabase?" + encoded(constrained)));
    EXPECT_EQ(shownMessage_, "Data successfully imported.");
    EXPECT_THAT(rows("SELECT name, description FROM EXERCISE WHERE name = 'Squat'"),
                ElementsAre("Squat|Deep"));
    execute("INSERT INTO EXERCISE (name, musclegroup) VALUES ('Lunge', 'Legs')");
    execute("INSERT INTO TRACKER (date) VALUES ('2024-01-01')");
    EXPECT_EQ(value("SELECT count(*) FROM EXERCISE WHERE musclegroup = 'Legs'"), "2");
    EXPECT_EQ(value("SELECT count(*) FROM TRACKER"), "1");
    EXPECT_EQ(value("SELECT count(*) FROM sqlite_master WHERE name = 'one_per_group'"), "0");
}

}  // namespace
