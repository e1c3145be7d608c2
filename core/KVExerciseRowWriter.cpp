/*
 * Prepares, once, an INSERT OR REPLACE that names every field of KVExerciseRow in fields() order.
 * Unless the person's names are replaced, it also prepares a guard query that write() steps first
 * with the row's name; a row from the guard stops the write. Both statements are reset after each
 * step, so one writer takes row after row. statementText gives the same insert with the quoted
 * values written inline.
 */
#include "core/KVExerciseRowWriter.h"

#include "core/KVUserExercises.h"
#include "core/SqlQuote.h"

namespace {

std::string insertInto(const std::string& table) {
    std::string names;
    for (const auto& field : KVExerciseRow::fields()) {
        names += (names.empty() ? "'" : ", '") + std::string(field.name) + "'";
    }
    return "INSERT OR REPLACE INTO " + SqlQuote::literal(table) + " (" + names + ") VALUES (";
}

// Writes one placeholder per field and then the closing parenthesis, for example "?, ?, ?)" for
// three fields; it follows the "VALUES (" that insertInto opens.
std::string parameters() {
    std::string marks;
    for (std::size_t index = 0; index < KVExerciseRow::fields().size(); ++index) {
        marks += index == 0 ? "?" : ", ?";
    }
    return marks + ")";
}

}  // namespace

KVExerciseRowWriter::KVExerciseRowWriter(sqlite3* connection, const std::string& tableName,
                                         PersonsNames personsNames)
    : table_(tableName), insert_(connection, insertInto(tableName) + parameters()) {
    if (personsNames == PersonsNames::Kept) {
        guard_.emplace(connection, KVUserExercises::kHoldNameQuery);
    }
}

std::string KVExerciseRowWriter::statementText(const KVExerciseRow& row) const {
    std::string values;
    for (const auto& field : KVExerciseRow::fields()) {
        values += (values.empty() ? "" : ", ") + SqlQuote::literal(row.*field.value);
    }
    return insertInto(table_) + values + ")";
}

std::optional<int> KVExerciseRowWriter::write(const KVExerciseRow& row) {
    if (guard_) {
        guard_->bindText(1, row.name);
        const int held = guard_->step();
        guard_->reset();
        // The guard's result decides: a row means an exercise the person made already holds the
        // name.
        if (held == SQLITE_ROW) {
            return std::nullopt;
        }
        // Whether the person holds the name cannot be read: the row is not written.
        if (held != SQLITE_DONE) {
            return held;
        }
    }
    int parameter = 1;
    for (const auto& field : KVExerciseRow::fields()) {
        // Parameters count from 1 in fields() order, matching the column names that insertInto
        // listed.
        insert_.bindText(parameter++, row.*field.value);
    }
    const int result = insert_.step();
    insert_.reset();
    return result;
}

bool KVExerciseRowWriter::written(const std::optional<int>& result) {
    // An error from the guard matches none of the three cases, so it counts as not written.
    return !result || *result == SQLITE_DONE || SQLiteStatement::refusedByConstraint(*result);
}

std::string KVExerciseRowWriter::deleteStatement(const std::string& name) {
    return "DELETE FROM exercise where name = " + SqlQuote::literal(name);
}
