/*
 * Runs the unit conversion pass over a seeded LOG and TRACKER and checks what it writes back. Each
 * test stores the four unit names through useUnits, then calls convertOnce, which opens the shared
 * database, converts, closes it and reports whether the pass committed. The expectations cover
 * which stored texts count as numbers, the text written for a converted value, the single
 * transaction that holds the values and the converted flag, and the TRACKER statements that reach
 * the watch only after that commit.
 */
#include "SettingsScreenTest.h"

#include <gmock/gmock.h>

#include <array>

#include "core/KVDefaults.h"
#include "core/KVTableSettings.h"
#include "settings/VXConvertDatabase.h"

using ::testing::ElementsAre;

namespace {

// Writes the unit names the pass reads into the group defaults, so it must run before convertOnce.
void useUnits(const char* weight, const char* distance, const char* calories, const char* height) {
    auto& group = KVDefaults::group();
    group.setString("UnitWeight", weight);
    group.setString("UnitDistance", distance);
    group.setString("UnitCalories", calories);
    group.setString("UnitHeight", height);
}

// The progress callback ignores its fraction; the result is what convert returns, which is false
// when the pass is rolled back.
bool convertOnce() {
    auto& database = VXConvertDatabase::defaultDatabase();
    database.openDatabase();
    const bool committed = database.convert([](double) {});
    database.closeDatabase();
    return committed;
}

}  // namespace

class VXConvertDatabaseTest : public SettingsScreenTest {
protected:
    void SetUp() override {
        SettingsScreenTest::SetUp();
        // The SETTINGS table has to exist before the pass runs, because the converted flag is read
        // and written there.
        ASSERT_TRUE(KVTableSettings::defaultTable().createTableIfNotExists());
        execute("DELETE FROM LOG");
        execute("DELETE FROM TRACKER");
        // The rows cover a plain number, a Cardio row whose weight column holds a distance, a
        // comma decimal, plain text, a number with a unit suffix, and NULL, empty, zero and
        // negative calories.
        execute(
            "INSERT INTO LOG (log_id, exercise_musclegroup, weight, calories) VALUES "
            "(1, 'Chest', '100', '41.84'), (2, 'Cardio', '10', NULL), (3, 'Back', '80,5', '0'), "
            "(4, 'Legs', 'abc', ''), (5, 'Legs', '12 kg', '-3')");
        execute(
            "INSERT INTO TRACKER (tracker_id, date, calves_left) VALUES (7, '2018-03-04 07:30:00 +0000', "
            "'10')");
    }
};

TEST_F(VXConvertDatabaseTest, WritesOnlyNumbersAsQuotedTextsAndSendsTrackerStatementsAfterCommit) {
    useUnits("Lb", "Mile", "kj", "Inch");
    ASSERT_TRUE(convertOnce());
    // With Lb, 100 × 0.45359237 gives 45.359237 and '80,5' is read as 80.5, giving 36.514186; with
    // kj, 41.84 / 4.184 gives 10.0; 'abc', '12 kg', '', '0', '-3' and NULL come back as stored.
    EXPECT_THAT(rows("SELECT log_id, weight, calories, typeof(weight) FROM LOG ORDER BY log_id"),
                ElementsAre("1|45.359237|10.0|text", "2|16.09344|NULL|text", "3|36.514186|0|text",
                            "4|abc||text", "5|12 kg|-3|text"));
    EXPECT_THAT(rows("SELECT calves_left, calves_right FROM TRACKER"), ElementsAre("25.4|NULL"));
    // Only the TRACKER update reaches the watch, with 10 inches sent as 25.4 centimetres.
    EXPECT_THAT(statementsHandedToWatch(),
                ElementsAre("update TRACKER set calves_left='25.4' where tracker_id=7"));
    EXPECT_TRUE(KVTableSettings::defaultTable().converted());
}

// Whether data marked converted is converted again is the caller's choice, not the pass's.
TEST_F(VXConvertDatabaseTest, APassConvertsDataAlreadyMarkedConverted) {
    useUnits("Lb", "Km", "kcal", "Centimeter");
    ASSERT_TRUE(KVTableSettings::defaultTable().setConverted(true));
    ASSERT_TRUE(convertOnce());
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE log_id = 1"), "45.359237");
    EXPECT_THAT(rows("SELECT value FROM SETTINGS WHERE flag = 'converted'"), ElementsAre("1"));
}

TEST_F(VXConvertDatabaseTest, AnInterruptedPassConvertsNothing) {
    useUnits("Lb", "Mile", "kj", "Inch");
    execute(
        "CREATE TRIGGER stop_pass BEFORE UPDATE ON TRACKER BEGIN SELECT RAISE(ABORT, 'interrupted'); END");
    // The trigger aborts the first TRACKER update, so the LOG change from the same pass is rolled
    // back, the flag stays unset and nothing goes to the watch.
    EXPECT_FALSE(convertOnce());
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE log_id = 1"), "100");
    EXPECT_EQ(value("SELECT calves_left FROM TRACKER"), "10");
    EXPECT_FALSE(KVTableSettings::defaultTable().converted());
    EXPECT_TRUE(statementsHandedToWatch().empty());
}

TEST_F(VXConvertDatabaseTest, AnUnknownUnitLeavesTheValues) {
    // Furlong matches no weight unit, so the Chest weight stays; the Cardio row stays because its
    // distance unit is already Km.
    useUnits("Furlong", "Km", "kcal", "Centimeter");
    ASSERT_TRUE(convertOnce());
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE log_id = 1"), "100");
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE log_id = 2"), "10");
}

TEST_F(VXConvertDatabaseTest, AConvertedNumberIsStoredInItsShortTextAndAValueInTheStoredUnitAsItWas) {
    struct Case {
        std::array<const char*, 4> units;  // weight, distance, calories, height
        const char* column;                // LOG weight or calories, TRACKER height
        const char* musclegroup;
        const char* stored;
        const char* expected;
    };
    // Values already in the stored unit keep their exact text, trailing zeros included, and only a
    // comma decimal becomes a point. A converted value is written with six decimals at most, so
    // 3.1 miles gives 4.988966 rather than 4.9889664.
    const std::vector<Case> cases = {
        {{"Lb", "Km", "kcal", "Centimeter"}, "weight", "Chest", "100", "45.359237"},
        {{"Stone", "Km", "kcal", "Centimeter"}, "weight", "Chest", "10", "63.50295"},
        {{"Kg", "Mile", "kcal", "Centimeter"}, "weight", "Cardio", "10", "16.09344"},
        {{"Kg", "Mile", "kcal", "Centimeter"}, "weight", "Cardio", "3,1", "4.988966"},
        {{"Kg", "Km", "kj", "Centimeter"}, "calories", "Chest", "41.84", "10.0"},
        {{"Kg", "Km", "kcal", "Inch"}, "height", "", "10", "25.4"},
        {{"Kg", "Km", "kcal", "Inch"}, "height", "", "70.5", "179.07"},
        {{"Kg", "Km", "kcal", "Centimeter"}, "height", "", "180.0", "180.0"},
        {{"Kg", "Km", "kcal", "Centimeter"}, "weight", "Chest", "100.50", "100.50"},
        {{"Kg", "Km", "kcal", "Centimeter"}, "weight", "Chest", "80,5", "80.5"},
        {{"Lb", "Km", "kcal", "Centimeter"}, "weight", "Cardio", "5.250", "5.250"},
        {{"Kg", "Km", "kcal", "Centimeter"}, "calories", "Chest", "41.840", "41.840"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.column) + " " + testCase.stored);
        execute("DELETE FROM LOG");
        execute("DELETE FROM TRACKER");
        execute("DELETE FROM SETTINGS");
        // Height lives in TRACKER and every other column in LOG, so the row is inserted into the
        // matching table and read back from it.
        const bool tracker = std::string(testCase.column) == "height";
        if (tracker) {
            execute(
                "INSERT INTO TRACKER (tracker_id, date, height) VALUES (1, '2018-03-04 07:30:00 +0000', '" +
                std::string(testCase.stored) + "')");
        } else {
            execute("INSERT INTO LOG (log_id, exercise_musclegroup, " + std::string(testCase.column) +
                    ") VALUES (1, '" + testCase.musclegroup + "', '" + testCase.stored + "')");
        }
        useUnits(testCase.units[0], testCase.units[1], testCase.units[2], testCase.units[3]);
        ASSERT_TRUE(convertOnce());
        EXPECT_EQ(value(std::string("SELECT ") + testCase.column + (tracker ? " FROM TRACKER" : " FROM LOG")),
                  testCase.expected);
    }
}
