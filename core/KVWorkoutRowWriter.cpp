/*
 * Chooses one of several fixed column lists by Form and builds the WORKOUT insert from an escaped
 * copy of the row, so each value is quote-doubled before it goes between quotes. Every list's
 * names come from KVWorkoutRow's fields, and insertStatement drops any name that is not among
 * them. Also builds the delete of an exercise's rows, quoting the name through SqlQuote.
 */
#include "core/KVWorkoutRowWriter.h"

#include <vector>

#include "core/KVWorkoutRow.h"
#include "core/SqlQuote.h"

namespace {

// Each list is a static built once; its order is the column order of the statement.
const std::vector<const char*>& columnsOf(KVWorkoutRowWriter::Form form) {
    using Form = KVWorkoutRowWriter::Form;
    static const std::vector<const char*> workoutRow = {"workout_name", "order_nr", "is_separator",
                                                        "workout_description"};
    // The same four columns as workoutRow in another order, which changes only the statement text.
    static const std::vector<const char*> listedWorkoutRow = {"workout_name", "workout_description",
                                                              "order_nr", "is_separator"};
    static const std::vector<const char*> catalogueWorkoutRow = {
        "workout_name", "order_nr",  "is_separator", "workout_description",
        "last_weight",  "last_reps", "last_note",    "superset"};
    // All 14 fields, in the table's order.
    static const std::vector<const char*> fullRow = [] {
        std::vector<const char*> names;
        for (const auto& field : KVWorkoutRow::fields()) {
            names.push_back(field.name);
        }
        return names;
    }();
    // Drops the last entry, last_breaktimer, which holds only while that field stays last in
    // fields().
    static const std::vector<const char*> rowWithoutRestTime(fullRow.begin(), fullRow.end() - 1);
    // An exercise row with its targets and exercise id but no workout_description.
    static const std::vector<const char*> addedExerciseRow = {"workout_name",
                                                              "workout_exercise_name",
                                                              "order_nr",
                                                              "is_separator",
                                                              "exercise_musclegroup",
                                                              "target_set_nr",
                                                              "target_reps_nr",
                                                              "exercise_id",
                                                              "last_weight",
                                                              "last_reps",
                                                              "last_note",
                                                              "superset"};
    // Like addedExerciseRow without exercise_id.
    static const std::vector<const char*> separatorRow = {
        "workout_name",  "workout_exercise_name", "order_nr",    "is_separator", "exercise_musclegroup",
        "target_set_nr", "target_reps_nr",        "last_weight", "last_reps",    "last_note",
        "superset"};
    switch (form) {
        case Form::WorkoutRow:
            return workoutRow;
        case Form::ListedWorkoutRow:
            return listedWorkoutRow;
        case Form::CatalogueWorkoutRow:
            return catalogueWorkoutRow;
        case Form::FullRow:
            return fullRow;
        case Form::RowWithoutRestTime:
            return rowWithoutRestTime;
        case Form::AddedExerciseRow:
            return addedExerciseRow;
        case Form::SeparatorRow:
            // SeparatorRow, and any value outside the enumerators, fall through to separatorRow.
            break;
    }
    return separatorRow;
}

}  // namespace

std::string KVWorkoutRowWriter::insertStatement(Conflict conflict, Form form, const KVWorkoutRow& row) {
    // Ignore keeps a conflicting row; any other Conflict value replaces it.
    const char* into =
        conflict == Conflict::Ignore ? "INSERT OR IGNORE INTO WORKOUT" : "INSERT OR REPLACE INTO WORKOUT";
    return row.escaped().insertStatement(into, columnsOf(form));
}

std::string KVWorkoutRowWriter::pickedExerciseStatement(const KVWorkoutRow& row) {
    // 'Workout' names the same table as WORKOUT, since SQLite matches table names without regard
    // to case.
    return row.escaped().insertStatement("INSERT OR REPLACE INTO 'Workout'",
                                         columnsOf(Form::AddedExerciseRow));
}

std::string KVWorkoutRowWriter::deleteExerciseRowsStatement(const std::string& exerciseName) {
    // The name is quoted by SqlQuote::literal, and kNotHeader is joined on as a further condition.
    return "DELETE FROM WORKOUT where workout_exercise_name = " + SqlQuote::literal(exerciseName) + " AND " +
           kNotHeader;
}
