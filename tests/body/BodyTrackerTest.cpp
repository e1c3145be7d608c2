/*
 * Checks BodyTracker's statement builders and queries directly against the test database, with no
 * screen involved. The fixture opens its own SQLite connection on the database path after the base
 * setup and closes it before the base teardown. store runs typed text through storedValue, wraps
 * the result with insertStatement and executes it, so each test writes rows the way the builders
 * produce them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "body/BodyTracker.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/SQLiteConnection.h"
#include "platform/foundation/Locale.h"
#include "support/CoreTestSupport.h"

using ::testing::ElementsAre;

namespace {

class BodyTrackerTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        setUnits("Kg", "Centimeter");
        connection_.open(KVDatabase::databasePath());
    }
    void TearDown() override {
        connection_.close();
        DatabaseTest::TearDown();
    }
    static void setUnits(const std::string& weight, const std::string& height) {
        KVDefaults::group().setString("UnitWeight", weight);
        KVDefaults::group().setString("UnitHeight", height);
    }
    // converts chooses whether the typed text is read in the shown unit and turned into the stored
    // one; with false the text is kept as a value as typed.
    void store(const std::string& column, const std::string& date, const std::string& typed, bool converts) {
        ASSERT_TRUE(connection_.execute(
            BodyTracker::insertStatement(column, date, BodyTracker::storedValue(column, typed, converts))));
    }

    SQLiteConnection connection_;
};

TEST_F(BodyTrackerTest, StoredValuesFollowTheUnitRules) {
    struct Case {
        const char* weightUnit;
        const char* heightUnit;
        const char* column;
        const char* typed;
        bool converts;
        const char* stored;
    };
    // Worked cases: 80,5 in Kg stores 80.5, and in Lb it stores its kilograms, 36.514186. A waist
    // of 15.0 inches stores 38.1 centimetres. body_fat turns its comma into a point even
    // unconverted, while the name column lbm keeps commas and the apostrophe.
    const std::vector<Case> cases = {
        {"Kg", "Centimeter", "weight", "80,5", true, "80.5"},
        {"Lb", "Centimeter", "weight", "80,5", true, "36.514186"},
        {"Lb", "Centimeter", "weight", "165.5", true, "75.069537"},
        {"Kg", "Inch", "waist", "15.0", true, "38.100000"},
        {"Kg", "Inch", "height", "70", false, "70"},
        {"Kg", "Inch", "body_fat", "21,5", false, "21.5"},
        {"Kg", "Centimeter", "lbm", "Smith, Jo", false, "Smith, Jo"},
        {"Kg", "Centimeter", "lbm", "O'Neil", false, "O'Neil"},
    };
    for (const auto& test : cases) {
        // Each case starts from an empty table, so the single SELECT reads only that case's row.
        execute("DELETE FROM TRACKER");
        setUnits(test.weightUnit, test.heightUnit);
        store(test.column, "2020-01-01 10:00:00 +0000", test.typed, test.converts);
        EXPECT_EQ(value(std::string("SELECT ") + test.column + " FROM TRACKER"), test.stored)
            << test.column << " " << test.typed << " in " << test.weightUnit;
    }
}

TEST_F(BodyTrackerTest, NewestValuesShowPlaceholdersAndTheNewestOfEachColumnInTheShownUnit) {
    EXPECT_THAT(BodyTracker::newestValues(connection_),
                ElementsAre("-", "-", "- ", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"));
    store("weight", "2020-01-01 10:00:00 +0000", "80", false);
    store("weight", "2020-02-01 10:00:00 +0000", "82", false);
    store("neck", "2020-01-01 10:00:00 +0000", "25.4", false);
    store("lbm", "2020-01-01 10:00:00 +0000", "Jo", false);
    // Units change only after storing, so the values were saved in kilograms and centimetres and
    // are read back converted: 82 kg shows as 180.779055 lb and 25.4 cm as 10 inches.
    setUnits("Lb", "Inch");
    const auto values = BodyTracker::newestValues(connection_);
    EXPECT_EQ(values[0], "Jo");
    EXPECT_EQ(values[3], "180.779055");
    EXPECT_EQ(values[4], "10.000000");
    // Clearing the newest weight (tracker_id 2, the 82) makes the older 80 kg the newest, shown as
    // 176.369810 lb.
    ASSERT_TRUE(connection_.execute(BodyTracker::clearStatement("weight", "2")));
    EXPECT_EQ(BodyTracker::newestValues(connection_)[3], "176.369810");
}

TEST_F(BodyTrackerTest, HistoryListsEveryValueNewestFirstAndSkipsClearedOnes) {
    store("weight", "2020-01-01 10:00:00 +0000", "80", false);
    store("weight", "2020-01-01 10:00:00 +0000", "80", false);
    store("weight", "2020-03-04 10:00:00 +0000", "81.5", false);
    store("waist", "2020-03-05 10:00:00 +0000", "90", false);
    // Row 1 is cleared, not deleted: the history skips it, yet the row and its date remain, as the
    // last check shows.
    ASSERT_TRUE(connection_.execute(BodyTracker::clearStatement("weight", "1")));
    const auto rows = *BodyTracker::history(connection_, "weight");
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].dayKey, "2020-03-04");
    EXPECT_EQ(rows[0].value, "81.5");
    // Of the two rows sharing a date, the uncleared duplicate, tracker_id 2, follows the newer
    // March value.
    EXPECT_EQ(rows[1].trackerId, "2");
    EXPECT_EQ(value("SELECT date FROM TRACKER WHERE tracker_id = 1"), "2020-01-01 10:00:00 +0000");
}

TEST_F(BodyTrackerTest, ContainsValueMatchesColumnDateAndValue) {
    store("weight", "2020-01-01 10:00:00 +0000", "80.000000", false);
    EXPECT_TRUE(*BodyTracker::containsValue(connection_, "weight", "2020-01-01 10:00:00 +0000", "80.000000"));
    EXPECT_FALSE(
        *BodyTracker::containsValue(connection_, "weight", "2020-01-01 10:00:00 +0000", "80.000001"));
    EXPECT_FALSE(
        *BodyTracker::containsValue(connection_, "body_fat", "2020-01-01 10:00:00 +0000", "80.000000"));
    // A column name outside the tracker's columns is expected to give false.
    EXPECT_FALSE(*BodyTracker::containsValue(connection_, "weight; DROP TABLE TRACKER", "x", "y"));
}

}  // namespace
