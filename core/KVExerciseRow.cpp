/*
 * Keeps one table, fields(), that pairs each EXERCISE column's name and SQL type with a pointer to
 * the KVExerciseRow member holding it. Everything else is derived from that table: the layout's
 * columns, the SELECT text, reading a row, a member's column number and the row's values. Because
 * each of these walks fields() in the same order, the i-th selected column, the i-th value read
 * and the i-th text always belong together.
 */
#include "core/KVExerciseRow.h"

#include "core/SQLiteStatement.h"

namespace {

// The longest picture name; a longer text is a stored picture.
constexpr const char* kLongestPictureName = "128";

// A picture column is recognised by its member pointer, not its name. In namesOnly mode it becomes
// a CASE that reads a text longer than 128 characters as NULL and any other text as itself, with
// NULL read as ''. For example, an icon holding a short name comes back whole, while a
// 40000-character stored picture comes back as NULL, which fromStatement turns into an empty text.
std::string selected(const KVExerciseRow::Field& field, KVExerciseRow::Pictures pictures) {
    const bool picture = field.value == &KVExerciseRow::icon || field.value == &KVExerciseRow::image;
    if (!picture || pictures == KVExerciseRow::Pictures::whole) {
        return field.name;
    }
    const std::string name = field.name;
    return "CASE WHEN length(" + name + ") > " + kLongestPictureName + " THEN NULL ELSE ifnull(" + name +
           ", '') END";
}

}  // namespace

const std::array<KVExerciseRow::Field, 10>& KVExerciseRow::fields() {
    static const std::array<Field, 10> fields = {{
        {"name", "TEXT PRIMARY KEY", &KVExerciseRow::name},
        {"musclegroup", "TEXT", &KVExerciseRow::musclegroup},
        {"primary_muscle", "TEXT", &KVExerciseRow::primary_muscle},
        {"secondary_muscle", "TEXT", &KVExerciseRow::secondary_muscle},
        {"icon", "TEXT", &KVExerciseRow::icon},
        {"image", "TEXT", &KVExerciseRow::image},
        {"video", "TEXT", &KVExerciseRow::video},
        {"description", "TEXT", &KVExerciseRow::description},
        {"skill_level", "TEXT", &KVExerciseRow::skill_level},
        {"id", "TEXT", &KVExerciseRow::id},
    }};
    return fields;
}

const std::vector<KVTableLayout::Column>& KVExerciseRow::columns() {
    static const std::vector<KVTableLayout::Column> columns = [] {
        std::vector<KVTableLayout::Column> all;
        for (const auto& field : fields()) {
            all.push_back({field.name, field.type});
        }
        return all;
    }();
    return columns;
}

std::string KVExerciseRow::selectStatement(Pictures pictures) {
    std::string list;
    for (const auto& field : fields()) {
        list += (list.empty() ? "" : ", ") + selected(field, pictures);
    }
    return "SELECT " + list + " FROM EXERCISE";
}

KVExerciseRow KVExerciseRow::fromStatement(const SQLiteStatement& statement) {
    KVExerciseRow row;
    int column = 0;
    for (const auto& field : fields()) {
        // column++ pairs the i-th field with the i-th result column, so the statement must select
        // its columns in fields() order, as selectStatement does.
        row.*field.value = statement.textOrEmpty(column++);
    }
    return row;
}

// For example, &KVExerciseRow::icon is fifth in fields(), so its column is 4; a pointer to a
// member that is not listed gives -1.
int KVExerciseRow::columnOf(std::string KVExerciseRow::*value) {
    int column = 0;
    for (const auto& field : fields()) {
        if (field.value == value) {
            return column;
        }
        ++column;
    }
    return -1;
}

std::optional<KVExerciseRow> KVExerciseRow::withName(sqlite3* connection, const std::string& name) {
    // valueOr folds a failed read into nullopt, so callers cannot tell a failed read from a
    // missing name.
    return withNameChecked(connection, name).valueOr(std::nullopt);
}

ReadResult<std::optional<KVExerciseRow>> KVExerciseRow::withNameChecked(sqlite3* connection,
                                                                        const std::string& name) {
    SQLiteStatement statement(connection, selectStatement() + " WHERE name = ?");
    statement.bindText(1, name);
    return statement.firstRowChecked(fromStatement);
}

std::vector<std::string> KVExerciseRow::texts() const {
    std::vector<std::string> values;
    for (const auto& field : fields()) {
        values.push_back(this->*field.value);
    }
    return values;
}
