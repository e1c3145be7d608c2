/*
 * Builds the editor's statements as SQL text with the values spliced in. insert quotes each value
 * with SqlQuote::literal, while update places SqlQuote::escaped values inside its own quotes. Each
 * EXERCISE statement is built as a head and a tail around the picture, so the variant for the
 * watch differs from the full one only in the image value.
 */
#include "core/KVExerciseSave.h"

#include "core/KVExerciseRow.h"
#include "core/KVWorkoutRowWriter.h"
#include "core/SqlQuote.h"

namespace {

std::string n(const std::string& text) {
    return SqlQuote::escaped(text);
}

std::string q(const std::string& text) {
    return SqlQuote::literal(text);
}

}  // namespace

KVExerciseSave::Insert KVExerciseSave::insert(const KVExerciseRow& row) {
    // The last value is always the text 'id', never row.id; it marks the row as the person's own.
    const std::string head =
        "INSERT OR REPLACE INTO EXERCISE ('name', 'musclegroup', 'primary_muscle', 'secondary_muscle', "
        "'icon', 'image', 'video', 'description', 'skill_level','id') VALUES (" +
        q(row.name) + ", " + q(row.musclegroup) + ", " + q(row.primary_muscle) + ", " +
        q(row.secondary_muscle) + ", " + q(row.icon) + ", ";
    const std::string tail =
        ", " + q(row.video) + ", " + q(row.description) + ", " + q(row.skill_level) + ", 'id')";
    return {head + q(row.image) + tail, head + "''" + tail};
}

KVExerciseSave::Update KVExerciseSave::update(const KVExerciseRow& row, const std::string& oldName) {
    const std::string head = "UPDATE EXERCISE SET 'name'='" + n(row.name) + "', 'musclegroup'='" +
                             n(row.musclegroup) + "', 'primary_muscle'='" + n(row.primary_muscle) +
                             "', 'secondary_muscle'='" + n(row.secondary_muscle) + "', 'icon'='" +
                             n(row.icon) + "', ";
    const std::string tail = "'video'='" + n(row.video) + "', 'description'='" + n(row.description) +
                             "', 'skill_level'='" + n(row.skill_level) + "', 'id'='" + n(row.id) +
                             "' where 'EXERCISE'.'name'='" + n(oldName) + "'";
    // Logged sets and workout rows are matched by the old name and take the new name and muscle
    // group; kNotHeader keeps workout header rows out of the update.
    return {head + "'image'='" + n(row.image) + "'," + tail, head + "'image'='123', " + tail,
            "UPDATE LOG SET 'exercise_name'='" + n(row.name) + "','exercise_musclegroup'='" +
                n(row.musclegroup) + "' where 'LOG'.'exercise_name'='" + n(oldName) + "'",
            "UPDATE WORKOUT SET 'workout_exercise_name'='" + n(row.name) + "','exercise_musclegroup'='" +
                n(row.musclegroup) + "' where 'WORKOUT'.'workout_exercise_name'='" + n(oldName) + "' AND " +
                KVWorkoutRowWriter::kNotHeader};
}
