/*
 * Drives the app delegate's schema and data migration methods on a test database. SetUp opens the
 * delegate's connection after the base set-up, and TearDown closes it before the base tear-down.
 * The tests cover several things: column-adding steps that change no value when run again, a LOG
 * repair that fills in defaults, the last weight copied from TRACKER into both defaults stores,
 * normalised TRACKER entries, and exercise pictures moved from files into the database.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Kelvaro2AppDelegate.h"
#include "core/HeldWriteLock.h"
#include "core/KVConstants.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "support/CoreTestSupport.h"

using ::testing::ElementsAre;

namespace {

class SchemaOperationsTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        delegate_.openDB();
    }
    void TearDown() override {
        delegate_.closeDB();
        DatabaseTest::TearDown();
    }
    // Runs every column-adding step once, in this order, and each must report success even when
    // its columns already exist.
    void runAllColumnBatches() {
        EXPECT_TRUE(delegate_.alterTablesDBversion1());
        EXPECT_TRUE(delegate_.alterTablesDBversion2());
        EXPECT_TRUE(delegate_.alterTablesDBversion3());
        EXPECT_TRUE(delegate_.alterTablesDBversion4());
        EXPECT_TRUE(delegate_.alterTablesDBversion5());
        EXPECT_TRUE(delegate_.alterTableLogAddCalories());
        EXPECT_TRUE(delegate_.alterTablesDBversion6Fix());
    }

    Kelvaro2AppDelegate delegate_;
};

TEST_F(SchemaOperationsTest, ColumnBatchesChangeNoValueWhenRepeated) {
    execute(
        "INSERT INTO WORKOUT (workout_name, exercise_musclegroup, target_set_nr, exercise_id, last_weight, "
        "superset) VALUES ('A', 'Chest', '3', '100025', '80', 'YES');"
        "INSERT INTO LOG (exercise_name, exercise_musclegroup, exercise_id, superset, workout_time, "
        "calories) "
        "VALUES ('Bench', 'Chest', '100025', 'YES', '00:01:00', '12');");
    // Snapshots every row first, so equal rows afterwards show that no value was rewritten.
    const auto workout = rows("SELECT * FROM WORKOUT");
    const auto log = rows("SELECT * FROM LOG");
    runAllColumnBatches();
    EXPECT_EQ(rows("SELECT * FROM WORKOUT"), workout);
    EXPECT_EQ(rows("SELECT * FROM LOG"), log);
}

TEST_F(SchemaOperationsTest, LogRepairBringsAnOldLogUpToDateAndKeepsItsRows) {
    // Replaces LOG with its eight early columns and one row, which must survive the repair.
    execute(
        "DROP TABLE LOG; CREATE TABLE LOG ('log_id' INTEGER PRIMARY KEY, 'exercise_name' TEXT, "
        "'workout_name' "
        "TEXT, 'set_nr' TEXT, 'weight' TEXT, 'reps' TEXT, 'notes' TEXT, 'date' TEXT);"
        "INSERT INTO LOG (exercise_name, weight) VALUES ('Bench', '80');");
    EXPECT_TRUE(delegate_.alterTablesDBversion6Fix());
    // The eight early columns plus exercise_musclegroup, exercise_id, superset, workout_time and
    // calories make 13.
    EXPECT_EQ(columnsOf("LOG").size(), 13u);
    // The old row gains 'musclegroup', 'id' and calories 0, while workout_time stays NULL.
    EXPECT_EQ(value("SELECT exercise_name, weight, exercise_musclegroup, exercise_id, workout_time, calories "
                    "FROM LOG"),
              "Bench|80|musclegroup|id|NULL|0");
}

TEST_F(SchemaOperationsTest, LastWeightComesFromTheNewestTrackerRow) {
    auto& group = platform::UserDefaults::suite(KVConstants::sharedInstance().appGroupID());
    auto& standard = platform::UserDefaults::standardUserDefaults();
    // With TRACKER empty, both stores get "0".
    delegate_.getLastWeightFromTableTracker();
    EXPECT_EQ(group.stringForKey("lastWeight"), "0");
    EXPECT_EQ(standard.stringForKey("lastWeight"), "0");
    // The newest row's weight is NULL and is passed over, so 78.5 from May wins over 80 from
    // March.
    execute(
        "INSERT INTO TRACKER (date, weight) VALUES ('2019-03-04', '80'), ('2019-05-01', '78.5'), "
        "('2019-06-01', NULL)");
    delegate_.getLastWeightFromTableTracker();
    EXPECT_EQ(group.stringForKey("lastWeight"), "78.5");
    EXPECT_EQ(standard.stringForKey("lastWeight"), "78.5");

    // A weight that cannot be read (another process holds the file, readers shut out) is no 0.
    delegate_.closeDB();
    {
        const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        // Opened inside the lock's scope so that the read meets the held file.
        delegate_.openDB();
        delegate_.getLastWeightFromTableTracker();
        delegate_.closeDB();
    }
    // Reopened so that TearDown has a connection to close.
    delegate_.openDB();
    EXPECT_EQ(group.stringForKey("lastWeight"), "78.5");
    EXPECT_EQ(standard.stringForKey("lastWeight"), "78.5");
}

TEST_F(SchemaOperationsTest, TrackerEntriesAreNormalisedAndHeightsConverted) {
    auto& group = platform::UserDefaults::suite(KVConstants::sharedInstance().appGroupID());
    // With UnitHeight Inch, "70,5" is read as 70.5 in and stored as 70.5 × 2.54 = 179.07 cm.
    group.setString("UnitHeight", "Inch");
    EXPECT_TRUE(delegate_.insertEntryIntoTrackerWithDate("2019-03-04 10:00:00 +0000", "70,5", "height"));
    EXPECT_TRUE(delegate_.insertEntryIntoTrackerWithDate("2019-03-05 10:00:00 +0000", "12,5", "body_fat"));
    // The stored height carries six decimals, while body fat keeps its written form with a point.
    EXPECT_THAT(rows("SELECT height, body_fat FROM TRACKER ORDER BY date"),
                ElementsAre("179.070000|NULL", "NULL|12.5"));
}

TEST_F(SchemaOperationsTest, PictureMigrationMovesPictureFilesIntoTheDatabase) {
    const auto png = platform::Image::filled(platform::Color::rgb(1, 0, 0), {8, 8}).pngData();
    writeFile(platform::FileLocations::documents() / "Mine.png", std::string(png.begin(), png.end()));
    writeFile(dataDirectory() / "Secret.png", std::string(png.begin(), png.end()));
    // Row A names the documents file, B names no file, C names a path with '../', and D names a
    // built-in image.
    execute(
        "INSERT INTO EXERCISE (name, image, id) VALUES ('A', 'Mine', 'id'), ('B', 'Lost', 'id'), "
        "('C', '../Secret', 'id'), ('D', 'bench-press', '100025')");
    // The migration runs with the delegate's connection closed, and draining the run loop lets its
    // completion set finished.
    delegate_.closeDB();
    bool finished = false;
    delegate_.updateCutomImages([&](bool) { finished = true; });
    platform::RunLoop::main().runUntilIdle();
    delegate_.openDB();

    ASSERT_TRUE(finished);
    const auto migrated = value("SELECT image FROM EXERCISE WHERE name = 'A'");
    // Row A's image now holds base64 text that decodes to data the image decoder accepts.
    const auto data = platform::Base64::decode(migrated);
    ASSERT_TRUE(data);
    EXPECT_TRUE(platform::Image::decode(*data));
    // The other rows keep their text, '../Secret' included, although Secret.png exists in the data
    // directory.
    EXPECT_THAT(rows("SELECT image FROM EXERCISE WHERE name != 'A' ORDER BY name"),
                ElementsAre("Lost", "../Secret", "bench-press"));
}

}  // namespace
