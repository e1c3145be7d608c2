/*
 * Binds the name to kHoldNameQuery and reports whether stepping yields a row.
 */
#include "core/KVUserExercises.h"

#include "core/SQLiteStatement.h"

bool KVUserExercises::holdName(sqlite3* connection, const std::string& name) {
    SQLiteStatement statement(connection, kHoldNameQuery);
    statement.bindText(1, name);
    return statement.stepRow();
}
