/*
 * Builds the SQL texts and row copies for LOG from one ordered field table. fields() pairs each
 * written column with its member pointer, and columns(), columnList(), createStatement(),
 * selectStatement(), fromStatement(), insertStatement() and escaped() each walk it in order, so
 * their column orders agree. log_id is added first only where the key is declared or read.
 */
#include "core/KVLogRow.h"

#include "core/SQLiteStatement.h"
#include "core/SqlQuote.h"

namespace {

constexpr const char* kKeyColumn = "log_id";
constexpr const char* kKeyType = "INTEGER PRIMARY KEY";
constexpr const char* kValueType = "TEXT";

}  // namespace

// The order here is the column order everywhere: fromStatement reads field i from result column i
// + 1.
const std::array<KVLogRow::Field, 12>& KVLogRow::fields() {
    static const std::array<Field, 12> fields = {{
        {"exercise_name", &KVLogRow::exercise_name, true},
        {"workout_name", &KVLogRow::workout_name, true},
        {"set_nr", &KVLogRow::set_nr, true},
        {"weight", &KVLogRow::weight, true},
        {"reps", &KVLogRow::reps, true},
        {"notes", &KVLogRow::notes, true},
        {"date", &KVLogRow::date, true},
        {"exercise_musclegroup", &KVLogRow::exercise_musclegroup, false},
        {"exercise_id", &KVLogRow::exercise_id, false},
        {"superset", &KVLogRow::superset, false},
        {"workout_time", &KVLogRow::workout_time, false},
        {"calories", &KVLogRow::calories, false},
    }};
    return fields;
}

const std::vector<KVTableLayout::Column>& KVLogRow::columns() {
    static const std::vector<KVTableLayout::Column> columns = [] {
        // log_id comes first with its key type, then all twelve fields as TEXT, including those
        // added after the first table.
        std::vector<KVTableLayout::Column> all = {{kKeyColumn, kKeyType}};
        for (const auto& field : fields()) {
            all.push_back({field.name, kValueType});
        }
        return all;
    }();
    return columns;
}

std::string KVLogRow::columnList() {
    std::string list = kKeyColumn;
    for (const auto& field : fields()) {
        list += std::string(",") + field.name;
    }
    return list;
}

std::string KVLogRow::createStatement() {
    // Only the seven fields marked inFirstTable go in; the five later columns are left for
    // KVTableLayout to add.
    std::vector<KVTableLayout::Column> firstTable = {{kKeyColumn, kKeyType}};
    for (const auto& field : fields()) {
        if (field.inFirstTable) {
            firstTable.push_back({field.name, kValueType});
        }
    }
    return KVTableLayout::createStatement("LOG", firstTable);
}

std::string KVLogRow::selectStatement() {
    return "SELECT " + columnList() + " FROM LOG";
}

KVLogRow KVLogRow::fromStatement(const SQLiteStatement& statement) {
    KVLogRow row;
    // Column 0 is log_id because columnList, and so selectStatement, lists it first.
    row.log_id = statement.textOrEmpty(0);
    int column = 1;
    for (const auto& field : fields()) {
        row.*field.value = statement.textOrEmpty(column++);
    }
    return row;
}

std::string KVLogRow::insertStatement(const std::string& into) const {
    std::string names;
    std::string values;
    for (const auto& field : fields()) {
        const char* separator = names.empty() ? "" : ", ";
        // Values go between the quotes as they stand, so a typed O'Brien must first pass escaped()
        // to read O''Brien. log_id is left out so that SQLite gives it.
        names += separator + std::string("'") + field.name + "'";
        values += separator + ("'" + this->*field.value + "'");
    }
    return into + " (" + names + ") VALUES (" + values + ")";
}

KVLogRow KVLogRow::escaped() const {
    // log_id is copied unescaped, since fields() leaves it out.
    KVLogRow row = *this;
    for (const auto& field : fields()) {
        row.*field.value = SqlQuote::escaped(this->*field.value);
    }
    return row;
}
