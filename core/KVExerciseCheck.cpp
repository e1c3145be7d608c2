/*
 * Builds SQL text that tests whether an EXERCISE row still holds the values a screen read, and
 * reads that row's rowid. recordHeld turns a positional record into AND-joined equalities, and
 * exerciseHeld does the same for the set fields of an Exercise. ofRow narrows them to a rowid when
 * one is known, and rowWhere wraps the result in a SELECT 1 that yields a row only on a match.
 */
#include "core/KVExerciseCheck.h"

#include <cstddef>
#include <optional>

#include "core/Exercise.h"
#include "core/KVExerciseRow.h"
#include "core/SQLiteStatement.h"
#include "core/SqlQuote.h"

namespace {

// Finds the column name of a KVExerciseRow member through fields(); a member not listed there
// gives the empty text.
std::string columnName(std::string KVExerciseRow::*column) {
    for (const auto& field : KVExerciseRow::fields()) {
        if (field.value == column) {
            return field.name;
        }
    }
    return {};
}

// The name is the key and is compared as it is, so that the key's index finds the row.
std::string holds(const std::string& column, const std::string& value) {
    // Other columns go through ifnull, so a NULL column matches the empty text: a NULL description
    // passes ifnull(description, '') = ''.
    const std::string stored = column == "name" ? column : "ifnull(" + column + ", '')";
    return stored + " = " + SqlQuote::literal(value);
}

std::string rowWhere(const std::string& conditions) {
    // Empty conditions become WHERE 0, so the query finds no row instead of every row.
    return "SELECT 1 FROM EXERCISE WHERE " + (conditions.empty() ? "0" : conditions);
}

std::string joined(const std::string& conditions, const std::string& condition) {
    return conditions.empty() ? condition : conditions + " AND " + condition;
}

std::string recordHeld(const std::vector<std::string>& record) {
    const auto& fields = KVExerciseRow::fields();
    std::string conditions;
    // Texts pair with columns by position and stop at the shorter list, so extra texts are not
    // compared; an empty record gives "0".
    for (std::size_t index = 0; index < record.size() && index < fields.size(); ++index) {
        conditions = joined(conditions, holds(fields[index].name, record[index]));
    }
    return conditions.empty() ? "0" : conditions;
}

std::string exerciseHeld(const Exercise& exercise) {
    // The name is always compared, as the empty text when it is unset; other fields are compared
    // only when set, and the name field is skipped in the loop because it is already in.
    std::string conditions = holds("name", exercise.name.value_or(""));
    for (const auto& [column, field] : Exercise::columns()) {
        if (const auto& value = exercise.*field; value && field != &Exercise::name) {
            conditions = joined(conditions, holds(columnName(column), *value));
        }
    }
    return conditions;
}

std::string ofRow(const std::string& conditions, const std::string& rowid) {
    return rowid.empty() ? conditions : joined(conditions, "rowid = " + SqlQuote::literal(rowid));
}

std::string readRowidWhere(sqlite3* connection, const std::string& conditions) {
    // A failed read and a missing row both end as the empty text.
    return SQLiteStatement::checkedFirstRow(connection,
                                            "SELECT CAST(rowid AS TEXT) FROM EXERCISE WHERE " + conditions,
                                            [](const SQLiteStatement& row) { return row.textOrEmpty(0); })
        .valueOr(std::nullopt)
        .value_or("");
}

}  // namespace

std::string KVExerciseCheck::sameRow(const std::vector<std::string>& record, const std::string& rowid) {
    return rowWhere(ofRow(recordHeld(record), rowid));
}

std::string KVExerciseCheck::sameRow(const Exercise& exercise) {
    return rowWhere(ofRow(exerciseHeld(exercise), exercise.rowid.value_or("")));
}

std::string KVExerciseCheck::readRowid(sqlite3* connection, const std::vector<std::string>& record) {
    return readRowidWhere(connection, recordHeld(record));
}

std::string KVExerciseCheck::readRowid(sqlite3* connection, const Exercise& exercise) {
    return readRowidWhere(connection, exerciseHeld(exercise));
}

std::string KVExerciseCheck::nameFree(const std::string& name) {
    // Yields one row exactly when no EXERCISE row has the name.
    return "SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM EXERCISE WHERE name = " + SqlQuote::literal(name) + ")";
}
