#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>

#include "core/KVExerciseRow.h"
#include "core/SQLiteStatement.h"

// Inserts or replaces built-in EXERCISE rows, keyed by name, in the named table on an open
// connection, leaving alone a name that an exercise the person made holds. Its statements are
// prepared once, so one writer serves a whole pass of rows.
class KVExerciseRowWriter {
public:
    // Where EXERCISE was made before the exercise number, the name was its key and every row is
    // marked as the person's: there a row of a built-in's name is that built-in and is replaced.
    enum class PersonsNames { Kept, Replaced };

    KVExerciseRowWriter(sqlite3* connection, const std::string& tableName,
                        PersonsNames personsNames = PersonsNames::Kept);

    // The insert with the table name and the values written out and escaped: the text the watch
    // receives.
    std::string statementText(const KVExerciseRow& row) const;
    // Nullopt when a user-made exercise holds the row's name and nothing was written; else the
    // result of the insert's step, or the error of the check of the name when it fails (nothing is
    // then written).
    [[nodiscard]] std::optional<int> write(const KVExerciseRow& row);
    // Whether a write's result leaves nothing to report: the row written, left to the person's
    // exercise that holds its name, or left out because the table's constraints refuse it.
    static bool written(const std::optional<int>& result);
    // Removes the exercise of the name, in the text the watch receives.
    static std::string deleteStatement(const std::string& name);

private:
    std::string table_;
    std::optional<SQLiteStatement> guard_;
    SQLiteStatement insert_;
};
