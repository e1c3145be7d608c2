/*
 * Renames an exercise by its id, then carries the new name into the WORKOUT and LOG rows that hold
 * the same exercise id. Each statement is prepared with bound text values and stepped once.
 */
#include "core/KVExerciseRename.h"

#include <initializer_list>
#include <string>

#include "core/KVExerciseRow.h"
#include "core/SQLiteStatement.h"

namespace {

constexpr const char* kExerciseUpdate =
    "UPDATE EXERCISE SET name=?, primary_muscle=?, secondary_muscle=?, description=? where id=?";
constexpr const char* kWorkoutUpdate = "UPDATE WORKOUT SET workout_exercise_name=? where exercise_id=?";
constexpr const char* kLogUpdate = "UPDATE LOG SET exercise_name=? where exercise_id=?";

// Binds the values to parameters 1, 2, … in list order, steps once and returns SQLite's result
// code.
int run(sqlite3* connection, const char* sql, std::initializer_list<const std::string*> values) {
    SQLiteStatement statement(connection, sql);
    int parameter = 1;
    for (const auto* value : values) {
        statement.bindText(parameter++, *value);
    }
    return statement.step();
}

}  // namespace

KVExerciseRename::Outcome KVExerciseRename::byNumber(sqlite3* connection, const KVExerciseRow& row) {
    const int renamed =
        run(connection, kExerciseUpdate,
            {&row.name, &row.primary_muscle, &row.secondary_muscle, &row.description, &row.id});
    // Masking keeps the primary code, so extended constraint codes count too. A refused name runs
    // neither follow-up update.
    if ((renamed & 0xff) == SQLITE_CONSTRAINT) {
        return Outcome::refusedForName;
    }
    // Each follow-up update runs only after the one before it finished with SQLITE_DONE; the first
    // other code gives failed.
    const bool followed = renamed == SQLITE_DONE &&
                          run(connection, kWorkoutUpdate, {&row.name, &row.id}) == SQLITE_DONE &&
                          run(connection, kLogUpdate, {&row.name, &row.id}) == SQLITE_DONE;
    return followed ? Outcome::done : Outcome::failed;
}
