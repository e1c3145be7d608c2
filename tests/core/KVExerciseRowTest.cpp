/*
 * Checks how KVExerciseRow reads an EXERCISE row: by exact name into texts in the table's column
 * order, and through the select text that Exercise::fromStatement reads. The fixture seeds one
 * built-in row with short picture names and one person's row whose 129-character icon and
 * 4000-character image are stored pictures. The tests then read them over a connection of their
 * own. The "namesOnly" select leaves those long pictures unset, while the full select returns them
 * whole.
 */
#include "core/KVExerciseRow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/Exercise.h"
#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "support/CoreTestSupport.h"

using ::testing::ElementsAre;

namespace {

class KVExerciseRowTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Values are given without a column list, so they follow the table's own column order.
        execute(
            "INSERT INTO EXERCISE VALUES ('Joe''s Press', 'Shoulders', 'Deltoid', NULL, 'press', "
            "'press', 'video', 'Don''t lock out.', 'skill', '10001'), ('Mine', 'Arms', 'PMMMMM', "
            "'SMMMMM', '" +
            std::string(129, 'i') + "', '" + std::string(4000, 'p') + "', 'video', '', 'skill', 'id')");
        connection_.open(databaseFile());
    }
    void TearDown() override {
        connection_.close();
        DatabaseTest::TearDown();
    }

    SQLiteConnection connection_;
};

TEST_F(KVExerciseRowTest, ARowOfAnyNameReadsWholeInTheTablesOrder) {
    const auto row = KVExerciseRow::withName(connection_.handle(), "Joe's Press");
    ASSERT_TRUE(row);
    // The NULL secondary muscle reads as an empty text in texts().
    EXPECT_THAT(row->texts(), ElementsAre("Joe's Press", "Shoulders", "Deltoid", "", "press", "press",
                                          "video", "Don't lock out.", "skill", "10001"));
    // Only the whole name matches. The text shaped like an injected condition matches no row
    // either, because it is treated as a name.
    EXPECT_FALSE(KVExerciseRow::withName(connection_.handle(), "Joe's"));
    EXPECT_FALSE(KVExerciseRow::withName(connection_.handle(), "x' OR '1'='1"));
}

// A NULL column stays unset; a list's read leaves stored pictures, not picture names, unset.
TEST_F(KVExerciseRowTest, AnExerciseReadForAListLeavesStoredPicturesOut) {
    std::vector<Exercise> exercises;
    SQLiteStatement statement(
        connection_.handle(),
        KVExerciseRow::selectStatement(KVExerciseRow::Pictures::namesOnly) + " ORDER BY id");
    while (statement.stepRow()) {
        exercises.push_back(Exercise::fromStatement(statement));
    }
    ASSERT_EQ(exercises.size(), 2u);
    EXPECT_EQ(exercises[0].icon, "press");
    EXPECT_EQ(exercises[0].image, "press");
    EXPECT_EQ(exercises[0].secondary_muscle, std::nullopt);
    EXPECT_EQ(exercises[0].desc, "Don't lock out.");
    EXPECT_EQ(exercises[1].name, "Mine");
    EXPECT_EQ(exercises[1].icon, std::nullopt);
    EXPECT_EQ(exercises[1].image, std::nullopt);
    EXPECT_EQ(exercises[1].exerciseID, "id");

    SQLiteStatement whole(connection_.handle(), KVExerciseRow::selectStatement() + " WHERE id = 'id'");
    ASSERT_TRUE(whole.stepRow());
    // The default select returns the stored picture whole, all 4000 characters.
    EXPECT_EQ(Exercise::fromStatement(whole).image->size(), 4000u);
}

}  // namespace
