/*
 * Builds Exercise values either from given strings or from a database row read through
 * KVExerciseRow. columns() pairs each row member with the Exercise field it fills, and
 * fromStatement walks those pairs so that a NULL column leaves its field unset.
 */
#include "core/Exercise.h"

#include <array>
#include <utility>

#include "core/KVExerciseRow.h"
#include "core/SQLiteStatement.h"

// Fills seven fields and leaves video, desc, skill_level and rowid as nullopt; exerciseImage lands
// in image.
Exercise Exercise::exerciseWithName(std::string name, std::string musclegroup, std::string primary_muscle,
                                    std::string secondary_muscle, std::string icon, std::string exerciseID,
                                    std::string exerciseImage) {
    Exercise exercise;
    exercise.name = std::move(name);
    exercise.musclegroup = std::move(musclegroup);
    exercise.primary_muscle = std::move(primary_muscle);
    exercise.secondary_muscle = std::move(secondary_muscle);
    exercise.icon = std::move(icon);
    exercise.exerciseID = std::move(exerciseID);
    exercise.image = std::move(exerciseImage);
    return exercise;
}

const std::array<Exercise::Column, 10>& Exercise::columns() {
    // Built once, on the first call. rowid has no pair here, so fromStatement never sets it.
    static const std::array<Column, 10> columns = {{
        {&KVExerciseRow::name, &Exercise::name},
        {&KVExerciseRow::musclegroup, &Exercise::musclegroup},
        {&KVExerciseRow::primary_muscle, &Exercise::primary_muscle},
        {&KVExerciseRow::secondary_muscle, &Exercise::secondary_muscle},
        {&KVExerciseRow::icon, &Exercise::icon},
        {&KVExerciseRow::image, &Exercise::image},
        {&KVExerciseRow::video, &Exercise::video},
        {&KVExerciseRow::description, &Exercise::desc},
        {&KVExerciseRow::skill_level, &Exercise::skill_level},
        {&KVExerciseRow::id, &Exercise::exerciseID},
    }};
    return columns;
}

Exercise Exercise::fromStatement(const SQLiteStatement& statement) {
    auto row = KVExerciseRow::fromStatement(statement);
    Exercise exercise;
    for (const auto& [column, field] : columns()) {
        // The NULL test goes to the statement through columnOf, because the row's plain
        // std::string members cannot tell NULL from an empty text.
        if (!statement.isNull(KVExerciseRow::columnOf(column))) {
            // Each column is moved out of the local row once, so no copy is made.
            exercise.*field = std::move(row.*column);
        }
    }
    return exercise;
}
