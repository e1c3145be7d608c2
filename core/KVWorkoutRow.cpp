/*
 * Describes WORKOUT's written columns once as name, type and member-pointer triples; the column
 * list, the escaping and the insert text all walk this list, so a column is added in one place.
 * createStatement gives only the table's first five columns. insertStatement reaches each named
 * value through its member pointer.
 */
#include "core/KVWorkoutRow.h"

#include <algorithm>
#include <string_view>

#include "core/KVStyle.h"

namespace {

constexpr const char* kValueType = "TEXT";

}  // namespace

const std::array<KVWorkoutRow::Field, 14>& KVWorkoutRow::fields() {
    // This order is the table's column order after the additions; the 14 entries must match the
    // array size. SQLite reads the type names without regard to case, so "text" and "TEXT" are the
    // same type.
    static const std::array<Field, 14> fields = {{
        {"workout_name", kValueType, &KVWorkoutRow::workout_name},
        {"workout_exercise_name", kValueType, &KVWorkoutRow::workout_exercise_name},
        {"order_nr", kValueType, &KVWorkoutRow::order_nr},
        {"is_separator", kValueType, &KVWorkoutRow::is_separator},
        {"exercise_musclegroup", kValueType, &KVWorkoutRow::exercise_musclegroup},
        {"target_set_nr", kValueType, &KVWorkoutRow::target_set_nr},
        {"target_reps_nr", kValueType, &KVWorkoutRow::target_reps_nr},
        {"exercise_id", kValueType, &KVWorkoutRow::exercise_id},
        {"workout_description", kValueType, &KVWorkoutRow::workout_description},
        {"last_weight", kValueType, &KVWorkoutRow::last_weight},
        {"last_reps", kValueType, &KVWorkoutRow::last_reps},
        {"last_note", kValueType, &KVWorkoutRow::last_note},
        {"superset", kValueType, &KVWorkoutRow::superset},
        {"last_breaktimer", "text", &KVWorkoutRow::last_breaktimer},
    }};
    return fields;
}

const std::vector<KVTableLayout::Column>& KVWorkoutRow::columns() {
    static const std::vector<KVTableLayout::Column> columns = [] {
        // workout_id comes first, then the 14 fields in order, for 15 columns.
        std::vector<KVTableLayout::Column> all = {{"workout_id", "INTEGER PRIMARY KEY"}};
        for (const auto& field : fields()) {
            all.push_back({field.name, field.type});
        }
        return all;
    }();
    return columns;
}

std::string KVWorkoutRow::createStatement() {
    return "CREATE TABLE IF NOT EXISTS 'WORKOUT' ('workout_id' INTEGER PRIMARY KEY, 'workout_name' TEXT , "
           "'workout_exercise_name' TEXT, 'order_nr' TEXT, 'is_separator' TEXT)";
}

KVWorkoutRow KVWorkoutRow::contentRow(const std::string& workoutName, const std::string& exerciseName,
                                      const std::string& orderNr, const std::string& isSeparator,
                                      const std::string& musclegroup, const std::string& targetSets,
                                      const std::string& targetReps, const std::string& exerciseID,
                                      const std::string& description) {
    // Fields not set keep their defaults: is_separator and superset "NO", the others empty.
    KVWorkoutRow row;
    row.workout_name = workoutName;
    row.workout_exercise_name = exerciseName;
    row.order_nr = orderNr;
    row.is_separator = isSeparator;
    row.exercise_musclegroup = musclegroup;
    row.target_set_nr = targetSets;
    row.target_reps_nr = targetReps;
    row.exercise_id = exerciseID;
    row.workout_description = description;
    return row;
}

std::string KVWorkoutRow::insertStatement(const std::string& into,
                                          const std::vector<const char*>& columnNames) const {
    std::string names;
    std::string values;
    // A name that matches no field is skipped, so the statement names only known columns.
    for (const char* name : columnNames) {
        const auto field = std::find_if(fields().begin(), fields().end(), [name](const Field& known) {
            return std::string_view(known.name) == name;
        });
        if (field == fields().end()) {
            continue;
        }
        // No separator before the first column: names {"workout_name", "order_nr"} with values
        // Push and 1 give "<into> ('workout_name', 'order_nr') VALUES ('Push', '1')".
        const char* separator = names.empty() ? "" : ", ";
        names += separator + std::string("'") + name + "'";
        // The value is read through the field's member pointer and put between single quotes as it
        // stands.
        values += separator + ("'" + this->*field->value + "'");
    }
    return into + " (" + names + ") VALUES (" + values + ")";
}

KVWorkoutRow KVWorkoutRow::escaped() const {
    // A copy is changed, so the row itself keeps the texts as typed.
    KVWorkoutRow row = *this;
    for (const auto& field : fields()) {
        row.*field.value = KVStyle::normalizeString(this->*field.value);
    }
    return row;
}
