/*
 * Builds SQL text for the workout screens by splicing normalized names into fixed templates;
 * nothing here runs a statement. A workout is stored as one own row, whose exercise name is NULL,
 * plus one row per exercise or separator under the same workout name, so statements pick the own
 * row with "workout_exercise_name IS NULL" and the content rows with "IS NOT NULL". Row inserts go
 * through KVWorkoutRowWriter with replace on conflict. The check statements (sameWorkout, sameRow,
 * workoutNameFree) return a row only while the stored data still matches what the caller read.
 */
#include "workouts/WorkoutStatements.h"

#include "core/KVStyle.h"
#include "core/KVWorkoutRow.h"
#include "core/KVWorkoutRowWriter.h"

namespace {

// Thirteen columns in the order WorkoutRowEntry::Index expects; listQuery appends the last two.
constexpr const char* kRowColumns =
    "SELECT WORKOUT.workout_id, WORKOUT.workout_exercise_name, WORKOUT.order_nr, WORKOUT.is_separator, "
    "WORKOUT.exercise_musclegroup, WORKOUT.target_set_nr, WORKOUT.target_reps_nr, EXERCISE.icon, "
    "EXERCISE.id, EXERCISE.image, WORKOUT.last_weight, WORKOUT.last_reps, WORKOUT.last_note";
// The LEFT JOIN keeps rows whose exercise name has no catalog entry; their exercise columns read
// as NULL.
constexpr const char* kRowsOfWorkout =
    " FROM workout LEFT JOIN exercise ON workout.workout_exercise_name=exercise.name where "
    "workout.workout_name = '";
// The CAST gives order_nr numeric affinity in SQLite, so "10" sorts after "9" rather than before
// it as text would; the own row is left out.
constexpr const char* kRowOrder =
    "' AND workout.workout_exercise_name IS NOT NULL order by CAST(order_nr AS "
    "DECIMAL(10,2))";

std::string text(const std::string& value) {
    return KVStyle::normalizeString(value);
}

// The name lands inside the quote that kRowsOfWorkout opens and kRowOrder closes.
std::string rowsQuery(const std::string& columns, const std::string& workoutName) {
    return columns + kRowsOfWorkout + text(workoutName) + kRowOrder;
}

// The workout's own row, the one without an exercise.
std::string ownRowOf(const std::string& column, const std::string& workoutName) {
    // The column is spliced unquoted, so it may be a column name or a constant such as 1.
    return "SELECT " + column + " FROM WORKOUT WHERE workout_name = '" + text(workoutName) +
           "' AND workout_exercise_name IS NULL";
}

}  // namespace

std::string WorkoutStatements::workoutNames() {
    // Own rows only, one per workout, sorted by their order numbers read as numbers.
    return "SELECT workout_name, workout_id FROM WORKOUT WHERE workout_exercise_name IS NULL order by "
           "CAST(order_nr AS DECIMAL(10,2)) asc";
}

std::string WorkoutStatements::workoutExists(const std::string& workoutName) {
    return ownRowOf("1", workoutName);
}

std::string WorkoutStatements::sameWorkout(long workoutID, const std::string& workoutName) {
    // Appending the id makes the own-row query match only while that exact row still carries the
    // name.
    return workoutExists(workoutName) + " AND workout_id = " + std::to_string(workoutID);
}

std::string WorkoutStatements::workoutID(const std::string& workoutName) {
    return ownRowOf("workout_id", workoutName);
}

std::string WorkoutStatements::workoutNameFree(const std::string& workoutName) {
    // Yields one row exactly when workoutExists yields none.
    return "SELECT 1 WHERE NOT EXISTS (" + workoutExists(workoutName) + ")";
}

std::string WorkoutStatements::deleteWorkout(const std::string& workoutName) {
    // With no exercise-name filter this removes the own row and every exercise and separator row
    // of that name.
    return "DELETE FROM Workout where workout_name = '" + text(workoutName) + "'";
}

std::string WorkoutStatements::setWorkoutOrder(long position, const std::string& workoutName) {
    // Only the own row takes the position; content rows keep their own order numbers.
    return "UPDATE WORKOUT SET order_nr='" + std::to_string(position) + "' where workout_name='" +
           text(workoutName) + "' AND workout_exercise_name is NULL";
}

std::string WorkoutStatements::insertExerciseAtEnd(const std::string& workoutName,
                                                   const std::string& exerciseName,
                                                   const std::string& musclegroup,
                                                   const std::string& exerciseID) {
    // A content row flagged "NO", so the list shows it as an exercise, with empty targets and
    // description.
    return KVWorkoutRowWriter::insertStatement(
        KVWorkoutRowWriter::Conflict::Replace, KVWorkoutRowWriter::Form::AddedExerciseRow,
        KVWorkoutRow::contentRow(workoutName, exerciseName, "111", "NO", musclegroup, "", "", exerciseID,
                                 ""));
}

std::string WorkoutStatements::workoutDescription(const std::string& workoutName) {
    return "SELECT workout_description, workout_id FROM WORKOUT WHERE workout_exercise_name IS NULL and "
           "workout_name='" +
           text(workoutName) + "' order by CAST(order_nr AS DECIMAL(10,2)) asc";
}

std::string WorkoutStatements::insertWorkout(const std::string& workoutName, const std::string& description) {
    KVWorkoutRow row;
    row.workout_name = workoutName;
    row.workout_description = description;
    // A new workout gets order 0, which sorts ahead of the positions from 1 up that the list
    // screen writes on a move.
    row.order_nr = "0";
    return KVWorkoutRowWriter::insertStatement(KVWorkoutRowWriter::Conflict::Replace,
                                               KVWorkoutRowWriter::Form::ListedWorkoutRow, row);
}

std::string WorkoutStatements::copyRowsSource(const std::string& workoutName) {
    // The same rows as listQuery, without the superset and rest-time columns.
    return rowsQuery(kRowColumns, workoutName);
}

std::string WorkoutStatements::insertCopiedRow(const std::string& workoutName, const CopiedRow& row,
                                               const std::string& description) {
    // The copy keeps the source row's order number, separator flag, targets and exercise id under
    // the new workout name.
    return KVWorkoutRowWriter::insertStatement(
        KVWorkoutRowWriter::Conflict::Replace, KVWorkoutRowWriter::Form::RowWithoutRestTime,
        KVWorkoutRow::contentRow(workoutName, row.exerciseName, row.orderNr, row.isSeparator, row.musclegroup,
                                 row.targetSets, row.targetReps, row.exerciseID, description));
}

std::string WorkoutStatements::renameWorkout(const std::string& newName, const std::string& description,
                                             const std::string& oldName) {
    // With no exercise-name filter every row of the old name moves to the new name, and each of
    // them takes the description.
    return "UPDATE WORKOUT SET 'workout_name'='" + text(newName) + "','workout_description'='" +
           text(description) + "' where 'WORKOUT'.'workout_name'='" + text(oldName) + "'";
}

std::string WorkoutStatements::renameWorkoutLogs(const std::string& newName, const std::string& oldName) {
    // The log's rows of the old name get the same new name; renameWorkout leaves the log alone.
    return "UPDATE LOG SET 'workout_name'='" + text(newName) + "' where 'LOG'.'workout_name'='" +
           text(oldName) + "'";
}

std::string WorkoutStatements::listQuery(const std::string& workoutName) {
    return rowsQuery(std::string(kRowColumns) + ", WORKOUT.superset, WORKOUT.last_breaktimer", workoutName);
}

std::string WorkoutStatements::sameRow(long workoutID, const std::string& workoutName,
                                       const std::string& rowName) {
    // Id, workout name and row name must all match for a row to come back.
    return "SELECT 1 FROM WORKOUT WHERE workout_id = " + std::to_string(workoutID) + " AND workout_name = '" +
           text(workoutName) + "' AND workout_exercise_name = '" + text(rowName) + "'";
}

std::string WorkoutStatements::doneToday(const std::string& workoutName, const std::string& dayKey) {
    // The day key matches anywhere inside the stored date text, through the LIKE wildcards on both
    // sides.
    return "SELECT DISTINCT exercise_name FROM LOG where workout_name = '" + text(workoutName) +
           "' and date like '%" + text(dayKey) + "%'";
}

std::string WorkoutStatements::deleteRow(const std::string& exerciseName, long workoutID) {
    // Matches the exercise name and the id together.
    return "DELETE FROM Workout where workout_exercise_name = '" + text(exerciseName) +
           "' and workout_id = '" + std::to_string(workoutID) + "'";
}

std::string WorkoutStatements::setRowOrder(long order, long workoutID) {
    // Addresses one row by id alone, whatever its workout.
    return "UPDATE 'WORKOUT' SET 'order_nr'='" + std::to_string(order) + "' where  'WORKOUT'.'workout_id'='" +
           std::to_string(workoutID) + "'";
}

std::string WorkoutStatements::setSuperset(bool superset, const std::string& rowName,
                                           const std::string& workoutName, bool separator) {
    // The separator branch counts a NULL flag as a separator through ifnull, as isSeparator counts
    // an empty read as not "NO".
    return std::string("UPDATE WORKOUT SET superset='") + (superset ? "YES" : "NO") +
           "' WHERE workout_exercise_name='" + text(rowName) + "' and workout_name='" + text(workoutName) +
           "' and " + (separator ? "ifnull(is_separator, '') <> 'NO'" : "is_separator = 'NO'");
}

std::string WorkoutStatements::setRestTime(long seconds, const std::string& exerciseName,
                                           const std::string& workoutName) {
    // Sets the rest time on every row of that name in the workout, of either kind.
    return "UPDATE WORKOUT SET last_breaktimer='" + std::to_string(seconds) +
           "' WHERE workout_exercise_name='" + text(exerciseName) + "' and workout_name='" +
           text(workoutName) + "'";
}

std::string WorkoutStatements::setTargets(const std::string& sets, const std::string& reps, long workoutID) {
    // Targets pass normalizeValue, not normalizeString.
    return "UPDATE 'WORKOUT' SET 'target_set_nr'='" + KVStyle::normalizeValue(sets) + "','target_reps_nr'='" +
           KVStyle::normalizeValue(reps) + "' where  'WORKOUT'.'workout_id'='" + std::to_string(workoutID) +
           "'";
}

std::string WorkoutStatements::insertSeparator(const std::string& workoutName, const std::string& heading,
                                               unsigned long order) {
    // A separator row: flag "YES", the heading as its row name, an empty exercise id.
    return KVWorkoutRowWriter::insertStatement(
        KVWorkoutRowWriter::Conflict::Replace, KVWorkoutRowWriter::Form::SeparatorRow,
        KVWorkoutRow::contentRow(workoutName, heading, std::to_string(order), "YES", "musclegroup", "", "",
                                 "", ""));
}

std::string WorkoutStatements::renameSeparator(const std::string& heading, const std::string& workoutName,
                                               long workoutID) {
    // Picks the row by workout name and id together.
    return "UPDATE WORKOUT set workout_exercise_name='" + text(heading) + "' where workout_name = '" +
           text(workoutName) + "' and workout_id = '" + std::to_string(workoutID) + "'";
}
