#pragma once

#include <sqlite3.h>

class KVExerciseRow;

// Renames a built-in exercise by its number (the row's id), as a change of language does: the
// EXERCISE row takes the row's name, muscles and description, and then its workout rows and
// logged sets take the new name. When another exercise holds that name the database refuses the
// rename, and the workout rows and sets keep theirs, so they stay with their exercise.
class KVExerciseRename {
public:
    enum class Outcome {
        // The statements ran (a number that no row has changes nothing).
        done,
        // Another exercise holds the name: nothing changed.
        refusedForName,
        // The database refused a write; the caller's transaction must not commit.
        failed,
    };

    static Outcome byNumber(sqlite3* connection, const KVExerciseRow& row);
};
