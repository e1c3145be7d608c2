/*
 * Checks whether the EXERCISE table already holds a row for the given name, after KVStyle
 * normalizes that name.
 */
#include "catalog/KVUserExercises.h"

#include "core/KVStyle.h"
#include "core/SQLiteStatement.h"

bool KVUserExercises::holdName(sqlite3* connection, const std::string& name) {
    SQLiteStatement statement(connection, "SELECT 1 FROM EXERCISE WHERE name = '" +
                                              KVStyle::normalizeString(name) + "' AND id = 'id'");
    return statement.stepRow();
}
