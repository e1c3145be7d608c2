/*
 * Checks the WORKOUT table's create statement against the shared layout, and the insert statement
 * built for each kind of workout row. Writer::insertStatement takes a conflict mode, a form and
 * one KVWorkoutRow. The form picks which columns are named and in what order. Each text value is
 * quote-doubled once, and every built statement is run on the live table to prove it fits today's
 * columns.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/KVTableLayout.h"
#include "core/KVWorkoutRow.h"
#include "core/KVWorkoutRowWriter.h"
#include "support/CoreTestSupport.h"

namespace {

using Writer = KVWorkoutRowWriter;
using KVWorkoutRowTest = DatabaseTest;

TEST_F(KVWorkoutRowTest, TheTableIsCreatedAndAddedToInItsColumnOrder) {
    EXPECT_EQ(KVWorkoutRow::createStatement(),
              "CREATE TABLE IF NOT EXISTS 'WORKOUT' ('workout_id' INTEGER PRIMARY KEY, 'workout_name' TEXT , "
              "'workout_exercise_name' TEXT, 'order_nr' TEXT, 'is_separator' TEXT)");
    const auto* layout = KVTableLayout::columnsOf("WORKOUT");
    ASSERT_NE(layout, nullptr);
    // The layout, the live table and KVWorkoutRow must list the same columns in the same order.
    ASSERT_EQ(columnsOf("WORKOUT").size(), KVWorkoutRow::columns().size());
    for (std::size_t index = 0; index < KVWorkoutRow::columns().size(); ++index) {
        EXPECT_STREQ((*layout)[index].name, KVWorkoutRow::columns()[index].name);
        EXPECT_EQ(columnsOf("WORKOUT")[index], KVWorkoutRow::columns()[index].name);
    }
}

// Each kind of row names the columns its writers have always named, in their order, with every
// text quote-doubled once; every statement runs on today's table.
TEST_F(KVWorkoutRowTest, EachFormNamesItsColumnsWithTheirValuesQuoteDoubled) {
    // The apostrophes in the name, the exercise and the description test the quote doubling in
    // every form.
    KVWorkoutRow row = KVWorkoutRow::contentRow("Joe's Day", "Bench 'Press'", "3", "NO", "Chest", "4", "10",
                                                "100012", "Heavy 'n' slow");
    // Only the FullRow form names last_breaktimer, so this value appears only in that statement.
    row.last_breaktimer = "90";
    // These are the eight leading values shared by the FullRow, RowWithoutRestTime and
    // AddedExerciseRow forms.
    const std::string values = "'Joe''s Day', 'Bench ''Press''', '3', 'NO', 'Chest', '4', '10', '100012'";
    struct Case {
        Writer::Conflict conflict;
        Writer::Form form;
        std::string statement;
    };
    // The catalogue and full forms use OR IGNORE and the rest use OR REPLACE. The forms that name
    // the last_* columns and superset write empty texts and 'NO' for them, whatever the row holds.
    const std::vector<Case> cases = {
        {Writer::Conflict::Replace, Writer::Form::WorkoutRow,
         "INSERT OR REPLACE INTO WORKOUT ('workout_name', 'order_nr', 'is_separator', 'workout_description') "
         "VALUES ('Joe''s Day', '3', 'NO', 'Heavy ''n'' slow')"},
        {Writer::Conflict::Replace, Writer::Form::ListedWorkoutRow,
         "INSERT OR REPLACE INTO WORKOUT ('workout_name', 'workout_description', 'order_nr', 'is_separator') "
         "VALUES ('Joe''s Day', 'Heavy ''n'' slow', '3', 'NO')"},
        {Writer::Conflict::Ignore, Writer::Form::CatalogueWorkoutRow,
         "INSERT OR IGNORE INTO WORKOUT ('workout_name', 'order_nr', 'is_separator', 'workout_description', "
         "'last_weight', 'last_reps', 'last_note', 'superset') VALUES ('Joe''s Day', '3', 'NO', 'Heavy ''n'' "
         "slow', '', '', '', 'NO')"},
        {Writer::Conflict::Ignore, Writer::Form::FullRow,
         "INSERT OR IGNORE INTO WORKOUT ('workout_name', 'workout_exercise_name', 'order_nr', "
         "'is_separator', "
         "'exercise_musclegroup', 'target_set_nr', 'target_reps_nr', 'exercise_id', 'workout_description', "
         "'last_weight', 'last_reps', 'last_note', 'superset', 'last_breaktimer') VALUES (" +
             values + ", 'Heavy ''n'' slow', '', '', '', 'NO', '90')"},
        {Writer::Conflict::Replace, Writer::Form::RowWithoutRestTime,
         "INSERT OR REPLACE INTO WORKOUT ('workout_name', 'workout_exercise_name', 'order_nr', "
         "'is_separator', "
         "'exercise_musclegroup', 'target_set_nr', 'target_reps_nr', 'exercise_id', 'workout_description', "
         "'last_weight', 'last_reps', 'last_note', 'superset') VALUES (" +
             values + ", 'Heavy ''n'' slow', '', '', '', 'NO')"},
        {Writer::Conflict::Replace, Writer::Form::AddedExerciseRow,
         "INSERT OR REPLACE INTO WORKOUT ('workout_name', 'workout_exercise_name', 'order_nr', "
         "'is_separator', "
         "'exercise_musclegroup', 'target_set_nr', 'target_reps_nr', 'exercise_id', 'last_weight', "
         "'last_reps', 'last_note', 'superset') VALUES (" +
             values + ", '', '', '', 'NO')"},
        {Writer::Conflict::Replace, Writer::Form::SeparatorRow,
         "INSERT OR REPLACE INTO WORKOUT ('workout_name', 'workout_exercise_name', 'order_nr', "
         "'is_separator', "
         "'exercise_musclegroup', 'target_set_nr', 'target_reps_nr', 'last_weight', 'last_reps', "
         "'last_note', "
         "'superset') VALUES ('Joe''s Day', 'Bench ''Press''', '3', 'NO', 'Chest', '4', '10', '', '', '', "
         "'NO')"},
    };
    for (const auto& test : cases) {
        const std::string statement = Writer::insertStatement(test.conflict, test.form, row);
        EXPECT_EQ(statement, test.statement);
        // Running each statement shows its column list is valid for the table as it is now
        // created.
        execute(statement);
    }
    // No statement names workout_id, so each insert adds a row: seven cases, seven rows.
    EXPECT_EQ(value("SELECT COUNT(*) FROM WORKOUT WHERE workout_name = 'Joe''s Day'"),
              std::to_string(cases.size()));
    // Only four forms name workout_exercise_name: the full, no-rest-time, added-exercise and
    // separator forms.
    EXPECT_EQ(value("SELECT COUNT(*) FROM WORKOUT WHERE workout_exercise_name = 'Bench ''Press'''"), "4");
}

}  // namespace
