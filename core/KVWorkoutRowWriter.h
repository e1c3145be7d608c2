#pragma once

#include <string>

class KVWorkoutRow;

// The one writer of WORKOUT rows: the insert of each kind of row with the columns its writers name,
// every value quote-doubled here, once. The callers run the text on their own connection and, where
// the watch mirrors the row, hand it the same text.
class KVWorkoutRowWriter {
public:
    enum class Conflict {
        Replace,  // "INSERT OR REPLACE"
        Ignore,   // "INSERT OR IGNORE": the built-in catalogue's rows
    };
    enum class Form {
        // workout_name, order_nr, is_separator, workout_description.
        WorkoutRow,
        // workout_name, workout_description, order_nr, is_separator: the workouts list's.
        ListedWorkoutRow,
        // A workout row with its last values and superset: the built-in catalogue's.
        CatalogueWorkoutRow,
        // Every column.
        FullRow,
        // Every column but last_breaktimer: the demo workout's and a copied workout's rows.
        RowWithoutRestTime,
        // Without workout_description and last_breaktimer: an exercise added at the end.
        AddedExerciseRow,
        // Without exercise_id, workout_description and last_breaktimer.
        SeparatorRow,
    };

    static std::string insertStatement(Conflict conflict, Form form, const KVWorkoutRow& row);
    // An exercise picked in the catalogue for a workout: an AddedExerciseRow replaced into 'Workout',
    // the text the watch has always been sent for it.
    static std::string pickedExerciseStatement(const KVWorkoutRow& row);
    // Leaves a workout's headers out of a statement keyed by an exercise's name: a header carries the
    // person's text, which may read as an exercise's name.
    static constexpr const char* kNotHeader = "is_separator IS NOT 'YES'";
    // Removes the exercise's rows from every workout; headers of the same text stay.
    static std::string deleteExerciseRowsStatement(const std::string& exerciseName);
};
