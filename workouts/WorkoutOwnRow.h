#pragma once

#include <sqlite3.h>

#include <string>

#include "core/ReadResult.h"

// A workout's own row, the one without an exercise. Its id tells the workout a screen read from
// another given the name meanwhile; SQLite gives a deleted row's id only to a row added after.
class WorkoutOwnRow {
public:
    // An id no row has: what a screen holds for a workout it did not find.
    static constexpr long kNone = -1;

    // The id of the own row of the workout of that name; kNone when no workout has the name; a
    // failure when it cannot be read.
    static ReadResult<long> idOf(sqlite3* connection, const std::string& workoutName);
    // An id as a statement reads it.
    static long idFrom(const std::string& text);
};
