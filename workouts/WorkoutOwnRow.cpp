/*
 * Reads the id of a workout's own row with WorkoutStatements::workoutID and turns its text into a
 * number.
 */
#include "workouts/WorkoutOwnRow.h"

#include <cstdlib>
#include <optional>

#include "core/SQLiteStatement.h"
#include "workouts/WorkoutStatements.h"

ReadResult<long> WorkoutOwnRow::idOf(sqlite3* connection, const std::string& workoutName) {
    const auto id = SQLiteStatement::checkedFirstText(connection, WorkoutStatements::workoutID(workoutName));
    if (id.failed()) {
        return ReadResult<long>::failure();
    }
    // No row yields kNone; text that is not a decimal number parses to 0 under strtol.
    return id->has_value() ? idFrom(**id) : kNone;
}

long WorkoutOwnRow::idFrom(const std::string& text) {
    return std::strtol(text.c_str(), nullptr, 10);
}
