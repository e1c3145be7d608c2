/*
 * Checks that KVLogRow, the in-memory form of one LOG row, agrees with KVTableLayout on column
 * names and order. It also checks that a row survives being escaped, inserted with its own
 * statement, and read back through SQLiteStatement into the same field values. The sample row
 * carries an apostrophe, double quotes and a comma, so the escaping is exercised.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/KVLogRow.h"
#include "core/KVTableLayout.h"
#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "support/CoreTestSupport.h"

using ::testing::ElementsAre;

namespace {

KVLogRow setOfJoe() {
    KVLogRow row;
    row.exercise_name = "Joe's Press";
    row.workout_name = "Push";
    row.set_nr = "2";
    row.weight = "60.5";
    row.reps = "10";
    row.notes = "felt \"easy\", light";
    row.date = "2024-03-05 10:00:00 +0000";
    row.exercise_musclegroup = "Shoulders";
    row.exercise_id = "10001";
    row.superset = "NO";
    row.workout_time = "00:01:30";
    row.calories = "9";
    return row;
}

using KVLogRowTest = DatabaseTest;

TEST_F(KVLogRowTest, TheTableIsCreatedAndReadInItsColumnOrder) {
    // The create statement names only the first eight columns, while the select statement reads
    // all thirteen.
    EXPECT_EQ(KVLogRow::createStatement(),
              "CREATE TABLE IF NOT EXISTS 'LOG' ('log_id' INTEGER PRIMARY KEY,'exercise_name' TEXT, "
              "'workout_name' TEXT, 'set_nr' TEXT, 'weight' TEXT, 'reps' TEXT, 'notes' TEXT, 'date' TEXT);");
    EXPECT_EQ(KVLogRow::selectStatement(),
              "SELECT log_id,exercise_name,workout_name,set_nr,weight,reps,notes,date,exercise_musclegroup,"
              "exercise_id,superset,workout_time,calories FROM LOG");
    const auto* layout = KVTableLayout::columnsOf("LOG");
    ASSERT_NE(layout, nullptr);
    // The layout, the live table and KVLogRow must list the same number of columns before they are
    // compared by index.
    ASSERT_EQ(layout->size(), KVLogRow::columns().size());
    ASSERT_EQ(columnsOf("LOG").size(), KVLogRow::columns().size());
    for (std::size_t index = 0; index < KVLogRow::columns().size(); ++index) {
        EXPECT_STREQ((*layout)[index].name, KVLogRow::columns()[index].name);
        EXPECT_EQ(columnsOf("LOG")[index], KVLogRow::columns()[index].name);
    }
}

TEST_F(KVLogRowTest, AnEscapedRowIsWrittenAndReadBackAsTyped) {
    // escaped() doubles the apostrophe in "Joe's Press". log_id is left out of the insert, so
    // SQLite assigns it.
    const std::string insert = setOfJoe().escaped().insertStatement("INSERT INTO LOG");
    EXPECT_EQ(
        insert,
        "INSERT INTO LOG ('exercise_name', 'workout_name', 'set_nr', 'weight', 'reps', 'notes', 'date', "
        "'exercise_musclegroup', 'exercise_id', 'superset', 'workout_time', 'calories') VALUES ('Joe''s "
        "Press', 'Push', '2', '60.5', '10', 'felt \"easy\", light', '2024-03-05 10:00:00 +0000', "
        "'Shoulders', '10001', 'NO', '00:01:30', '9')");
    execute(insert);
    SQLiteConnection connection;
    connection.open(databaseFile());
    SQLiteStatement statement(connection.handle(), KVLogRow::selectStatement());
    ASSERT_TRUE(statement.stepRow());
    const KVLogRow read = KVLogRow::fromStatement(statement);
    // The table starts empty, so the INTEGER PRIMARY KEY assigned to the first row is 1.
    EXPECT_EQ(read.log_id, "1");
    for (const auto& field : KVLogRow::fields()) {
        // Each field is reached through its member pointer and compared with the unescaped
        // original. This shows SQL removed the doubled quote again.
        EXPECT_EQ(read.*field.value, setOfJoe().*field.value) << field.name;
    }
}

}  // namespace
